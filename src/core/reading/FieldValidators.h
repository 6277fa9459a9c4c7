#pragma once

#include <QString>

namespace zenotra {

class DocumentWorkspace;
class FieldPanel;
struct Settings;

// Change handlers of the field boxes: each colours its box (normal or warning)
// and never alters the text. They run on every change, by a reader or the clerk.

// EDIT_TCNO, only while the type box reads "NÜFUS CUZDANI" or the chip card's
// type; otherwise nothing.
void change_tcno(FieldPanel& panel);
// EDIT_DOGUMTARIHI: IsValidDate with the separator held at the time of the call.
void change_dt(FieldPanel& panel, const QString& separator);
// EDIT_SERINO, EDIT_NKO_CILTNO, EDIT_NKO_AILESIRANO, EDIT_NKO_SIRANO: digits only.
void change_serino(FieldPanel& panel);
void change_ciltno(FieldPanel& panel);
void change_ailesirano(FieldPanel& panel);
void change_sirano(FieldPanel& panel);

// Installs the six handlers on the workspace's field panel. `settings` is read at
// each change (the date separator) and must outlive the workspace's panel.
void InstallFieldValidators(DocumentWorkspace& workspace, const Settings& settings);

} // namespace zenotra
