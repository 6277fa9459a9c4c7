#pragma once

namespace zenotra {

class Interaction;
class SettingsStore;

// The definitions are entered only with the authority password [Common] "Admin
// Sifre", when one is set: the clerk is asked for it and it must match exactly
// (letter case counts). Raises EException "Yetki Şifreniz Hatalı" when it does
// not, and also when the clerk cancelled.
void CheckAuthorityPassword(const SettingsStore& store, Interaction& interaction);

} // namespace zenotra
