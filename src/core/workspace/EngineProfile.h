#pragma once

namespace zenotra {

// The ribbon's "Profil" choice for recognition: "Yok", "Hızlı", "Hassas".
enum class EngineProfile { Yok, Hizli, Hassas };

} // namespace zenotra
