#include "MakeDesktop.h"

#include "transfer/UnavailableDesktop.h"

std::unique_ptr<Desktop> makeDesktop() {
    return std::make_unique<UnavailableDesktop>();
}
