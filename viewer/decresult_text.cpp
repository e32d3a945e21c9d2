// The result window's text dump: an element copied as text, the whole result saved or shown
// as a listing.
#include "decresult.h"
