// The scenario loader on any text a user may write: it either gives a
// scenario or refuses the file with a LoadError (one line naming the file and
// line). Any other exception, a crash or a sanitizer report is a finding.
#include <string>

#include "scenario/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        sim::scenario::load_text("fuzz.yaml", text);
    } catch (const sim::scenario::LoadError&) {
    }
    return 0;
}
