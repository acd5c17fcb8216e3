// The messages of a plan's refusals (RunPlan::Refusal) for the runs whose files come from a
// list rather than from a settings file: the batch list puts "[autoexec.lst] " in front of
// each, the command line's jobs without a settings file show them as they are.
#pragma once

#include <string>

#include "app/RunPlan.h"

namespace planmessages {

/// The message of refusal with prefix in front; a clash names the file (name, UTF-8).
std::string Text(RunPlan::Refusal refusal, const std::string& prefix, const std::string& name = "");

}  // namespace planmessages
