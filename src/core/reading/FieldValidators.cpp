/*
 * Attaches colouring handlers to six field boxes of the workspace's panel. Each handler reads its
 * box's text, checks it with a routine from TextRoutines, and sets the normal or warning colour
 * through the shared colour helper.
 */
#include "reading/FieldValidators.h"

#include "reading/TextRoutines.h"
#include "settings/Settings.h"
#include "workspace/DocumentTypeNames.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/FieldBoxNames.h"

namespace zenotra {

namespace {

void colour(FieldPanel& panel, const QString& box, bool valid) {
    panel.setColour(box, valid ? FieldPanel::normalColour() : FieldPanel::warningColour());
}

// An empty box counts as valid, so clearing it restores the normal colour.
void checkDigitsBox(FieldPanel& panel, const QString& box) {
    const QString text = panel.text(box);
    colour(panel, box, text.isEmpty() || IsAllDigits(text));
}

} // namespace

void change_tcno(FieldPanel& panel) {
    const QString type = panel.text(Box::EDIT_BELGETIPI);
    // For any other document type the handler returns without colouring, so whatever colour the
    // box already had stays.
    if (!DocumentTypeNames::identityDocuments().contains(type))
        return;
    const QString text = panel.text(Box::EDIT_TCNO);
    // Empty text passes here as it does in the digit boxes; a filled number must pass IsValidTcNo.
    colour(panel, Box::EDIT_TCNO, text.isEmpty() || IsValidTcNo(text));
}

void change_dt(FieldPanel& panel, const QString& separator) {
    const QString box = Box::EDIT_DOGUMTARIHI;
    // Unlike the other boxes, empty text is not exempted; IsValidDate alone decides.
    colour(panel, box, IsValidDate(panel.text(box), separator));
}

void change_serino(FieldPanel& panel) {
    checkDigitsBox(panel, Box::EDIT_SERINO);
}

void change_ciltno(FieldPanel& panel) {
    checkDigitsBox(panel, Box::EDIT_NKO_CILTNO);
}

void change_ailesirano(FieldPanel& panel) {
    checkDigitsBox(panel, Box::EDIT_NKO_AILESIRANO);
}

void change_sirano(FieldPanel& panel) {
    checkDigitsBox(panel, Box::EDIT_NKO_SIRANO);
}

void InstallFieldValidators(DocumentWorkspace& workspace, const Settings& settings) {
    FieldPanel& panel = workspace.panel();
    panel.setChangeHandler(Box::EDIT_TCNO, [](FieldPanel& p, const QString&) { change_tcno(p); });
    // Settings is captured by reference, so a separator changed later applies at the next edit.
    panel.setChangeHandler(Box::EDIT_DOGUMTARIHI, [&settings](FieldPanel& p, const QString&) {
        change_dt(p, settings.dateSeparator);
    });
    panel.setChangeHandler(Box::EDIT_SERINO,
                           [](FieldPanel& p, const QString&) { change_serino(p); });
    panel.setChangeHandler(Box::EDIT_NKO_CILTNO,
                           [](FieldPanel& p, const QString&) { change_ciltno(p); });
    panel.setChangeHandler(Box::EDIT_NKO_AILESIRANO,
                           [](FieldPanel& p, const QString&) { change_ailesirano(p); });
    panel.setChangeHandler(Box::EDIT_NKO_SIRANO,
                           [](FieldPanel& p, const QString&) { change_sirano(p); });
}

} // namespace zenotra
