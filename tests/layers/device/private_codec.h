// Reaches into the D3DX8 stand-in's private codecs: refused.
#include "d3dx8/images/dds_reader.h"
