#pragma once

#include <QDialog>

class QComboBox;
class QImage;

namespace zenotra {

class ImageView;

// "Kimlik Seçimi": the clerk picks the document type of a page that could not be
// recognised, seeing the page itself; or, to define a new type, picks or types
// its name (no page then).
class TFKimlikSec : public QDialog {
    Q_OBJECT
public:
    // `typed`: the list also takes a name typed into it.
    TFKimlikSec(const QStringList& items, const QImage& page, QWidget* parent = nullptr,
                bool typed = false);

    // The picked (or typed) entry; empty when none was picked.
    QString chosen() const;

private:
    ImageView* m_image;
    QComboBox* m_list;
};

} // namespace zenotra
