#pragma once

#include <QDialog>

class QComboBox;
class QImage;

namespace zenotra {

class ImageView;

// "Kimlik Seçimi": the clerk picks the document type of a page that could not be
// recognised, seeing the page itself.
class TFKimlikSec : public QDialog {
    Q_OBJECT
public:
    TFKimlikSec(const QStringList& items, const QImage& page, QWidget* parent = nullptr);

    // The picked entry; empty when none was picked.
    QString chosen() const;

private:
    ImageView* m_image;
    QComboBox* m_list;
};

} // namespace zenotra
