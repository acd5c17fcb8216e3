// Placeholder bodies until the file pass, the progress rule, the batch list and the
// regular-expression set-up land; each one's own source replaces its part.
#include "app/TXamoMain.h"

