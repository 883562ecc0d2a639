// A display file that includes a link header, against the layer table.
#include "display/Probe.h"
#include "link/Wire.h"
