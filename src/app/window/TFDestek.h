#pragma once

#include "support/SupportLinks.h"

#include <QDialog>

namespace zenotra {

class UrlOpener;

// "Tanitim ve Destek": the supplier's contacts as fixed text, the web address and
// the e-mail address as links opened through `opener`. Esc closes it.
class TFDestek : public QDialog {
    Q_OBJECT
public:
    TFDestek(const SupportContacts& contacts, UrlOpener& opener, QWidget* parent = nullptr);
};

} // namespace zenotra
