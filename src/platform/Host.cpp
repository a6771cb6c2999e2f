/*
 * Maps the exact lower-case name of an ads mode to its value; an unknown name returns false and
 * leaves `out` untouched.
 */
#include "platform/Host.h"

#include <stdexcept>

#include "platform/Engine.h"

namespace plat {

bool parseAdsMode(const std::string& t, AdsMode& out) {
    if (t == "interactive") out = AdsMode::Interactive;
    else if (t == "success") out = AdsMode::Success;
    else if (t == "skip") out = AdsMode::Skip;
    else if (t == "fail") out = AdsMode::Fail;
    else if (t == "manual") out = AdsMode::Manual;
    else return false;
    return true;
}

}  // namespace plat
