// Reference algorithms kept for comparison.
