#include "Headless.h"

namespace ovr {

int RunCheck(std::ostream& out) {
    out << "check: not built yet\n";
    return 1;
}

int RunRender(const std::string& kind, const std::string&, std::ostream&, std::ostream& err) {
    err << "unknown kind: " << kind << "\n";
    return 2;
}

} // namespace ovr
