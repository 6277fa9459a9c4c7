#pragma once

#include "hotel/GuestRow.h"

#include <QString>

namespace zenotra {

class HotelDatabase;

// "CheckIn Yap" of the guest list: the room, the status and the program date
// are checked in this order before the reservation is set to "I".
namespace GuestCheckIn {

// Raises EException with the rule's text when one refuses; returns "Oda
// CheckIn Yapıldı" when exactly one reservation changed, else an empty text.
QString run(HotelDatabase& database, const GuestRow& row);

} // namespace GuestCheckIn

} // namespace zenotra
