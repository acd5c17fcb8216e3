// The options of the run's parts, taken from the settings once they are final (after the
// settings file and the dialog): the engine's, and the buffers of the reader and the
// writer. The parts read nothing else of the settings.
#pragma once

#include "engines/EngineOptions.h"
#include "fileio/BufferOptions.h"

class BufferGrowth;
class CIni;

/// The engine's options; growth is asked before mode 1's work block grows.
EngineOptions EngineOptionsOf(const CIni& settings, BufferGrowth* growth);
/// The reader's buffer (INBUF) and the writer's (OUTBUF); growth is asked before either
/// grows for a long line.
BufferOptions InputBufferOptions(const CIni& settings, BufferGrowth* growth);
BufferOptions OutputBufferOptions(const CIni& settings, BufferGrowth* growth);
