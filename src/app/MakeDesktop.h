#pragma once

#include <memory>

class Desktop;

// The desktop the transfer drives, as this build has it.
std::unique_ptr<Desktop> makeDesktop();
