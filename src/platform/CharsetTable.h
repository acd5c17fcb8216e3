// The character sets the system knows, one row each. A row is a traits type that tells the
// set's names (CHARSET values), its byte-order mark, its conversions to UTF-8 and UTF-16,
// and how its text is walked by characters (see Cp932Traits.h for what each member means).
// The first row is the default set. Adding a set is adding its traits file and its row
// here: Charset objects, CHARSET, the conversions at the edges and the engines' loops
// (compiled for every row, chosen once per run through Charset::Visit) follow from it.
#pragma once

#include <tuple>

#include "platform/Cp932Traits.h"
#include "platform/Utf8Traits.h"

using CharsetTable = std::tuple<Cp932Traits, Utf8Traits>;
