// Implemented as the module grows.
