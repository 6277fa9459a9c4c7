#pragma once

#include <memory>

namespace zenotra {

class Desktop;

// The desktop the transfer drives, as this build has it.
std::unique_ptr<Desktop> makeDesktop();

} // namespace zenotra
