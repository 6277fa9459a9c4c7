/*
 * Gives each field-panel box a compile-time constant whose text is exactly that box's component
 * name. The 38 constants list the same names, in the same order, as the kBoxes table in
 * FieldPanel.cpp. A constant converts to QString wherever FieldPanel's text, setText and the other
 * setters take a name, and because it is spelt exactly, the lookup finds its box in the
 * exact-match pass.
 */
#pragma once

#include <QLatin1String>

namespace zenotra {

// The field panel's boxes by their component names, so that a misspelt name is
// a compile error rather than a value lost at run time. Names that come from
// outside (definition and mapping files) are looked up with
// FieldPanel::contains / box / setTextIfPresent instead.
namespace Box {
inline constexpr QLatin1String EDIT_BELGETIPI{"EDIT_BELGETIPI"};
inline constexpr QLatin1String EDIT_KIMLIKID{"EDIT_KIMLIKID"};
inline constexpr QLatin1String EDIT_PASS_NO{"EDIT_PASS_NO"};
inline constexpr QLatin1String EDIT_PASS_EXPIRE{"EDIT_PASS_EXPIRE"};
inline constexpr QLatin1String EDIT_TCNO{"EDIT_TCNO"};
inline constexpr QLatin1String EDIT_SOYADI{"EDIT_SOYADI"};
inline constexpr QLatin1String EDIT_ADI{"EDIT_ADI"};
inline constexpr QLatin1String EDIT_DOGUMTARIHI{"EDIT_DOGUMTARIHI"};
inline constexpr QLatin1String EDIT_PASS_CINSIYET{"EDIT_PASS_CINSIYET"};
inline constexpr QLatin1String EDIT_PASS_UYRUK{"EDIT_PASS_UYRUK"};
inline constexpr QLatin1String EDIT_SERINO{"EDIT_SERINO"};
inline constexpr QLatin1String EDIT_SERI{"EDIT_SERI"};
inline constexpr QLatin1String EDIT_DOGUMYERI{"EDIT_DOGUMYERI"};
inline constexpr QLatin1String EDIT_BABAADI{"EDIT_BABAADI"};
inline constexpr QLatin1String EDIT_ANAADI{"EDIT_ANAADI"};
// Mixed case, unlike most names; the exact spelling matters so that the first, exact pass of
// FieldPanel::indexOf finds the box.
inline constexpr QLatin1String ERef{"ERef"};
// The three line boxes start hidden and captioned "." in the panel's table.
inline constexpr QLatin1String EDIT_PASS_LINE1{"EDIT_PASS_LINE1"};
inline constexpr QLatin1String EDIT_PASS_LINE2{"EDIT_PASS_LINE2"};
inline constexpr QLatin1String EDIT_PASS_LINE3{"EDIT_PASS_LINE3"};
inline constexpr QLatin1String EDIT_ONYUZ{"EDIT_ONYUZ"};
inline constexpr QLatin1String EDIT_NKO_IL{"EDIT_NKO_IL"};
inline constexpr QLatin1String EDIT_NKO_ILCE{"EDIT_NKO_ILCE"};
inline constexpr QLatin1String EDIT_NKO_MAHALLEKOY{"EDIT_NKO_MAHALLEKOY"};
inline constexpr QLatin1String EDIT_NKO_CILTNO{"EDIT_NKO_CILTNO"};
inline constexpr QLatin1String EDIT_NKO_AILESIRANO{"EDIT_NKO_AILESIRANO"};
inline constexpr QLatin1String EDIT_NKO_SIRANO{"EDIT_NKO_SIRANO"};
inline constexpr QLatin1String EDIT_MEDENIHALI{"EDIT_MEDENIHALI"};
inline constexpr QLatin1String EDIT_KANGRUBU{"EDIT_KANGRUBU"};
inline constexpr QLatin1String EDIT_CITARIHI{"EDIT_CITARIHI"};
inline constexpr QLatin1String EDIT_COUTTARIHI{"EDIT_COUTTARIHI"};
// "Edit_" in this case is the panel's own spelling of the box, so the exact match succeeds.
inline constexpr QLatin1String Edit_ODANO{"Edit_ODANO"};
inline constexpr QLatin1String EDIT_TELEFON{"EDIT_TELEFON"};
inline constexpr QLatin1String EDIT_EMAIL{"EDIT_EMAIL"};
inline constexpr QLatin1String EDIT_ADRES{"EDIT_ADRES"};
inline constexpr QLatin1String EDIT_PASS_IDNO{"EDIT_PASS_IDNO"};
inline constexpr QLatin1String EDIT_C_VERILISTARIHI{"EDIT_C_VERILISTARIHI"};
inline constexpr QLatin1String EDIT_ARKAYUZ{"EDIT_ARKAYUZ"};
// The placeholder box: the panel fills it with fixed text at construction, and clearAll never
// empties it.
inline constexpr QLatin1String EDIT_NULL{"EDIT_NULL"};
} // namespace Box

} // namespace zenotra
