#pragma once

namespace zenotra {

struct CardLayout;
struct CardPage;
class CardDesigner;
class CardValues;

// What the front end shows for the registration card: the window a preview
// with printing and PDF export, and the designer; tests record the calls.
class CardPresenter {
public:
    virtual ~CardPresenter() = default;
    // Shows the card modally; the clerk prints, exports or closes it from there.
    virtual void showPreview(const CardLayout& layout, const CardValues& values,
                             const CardPage& page) = 0;
    // Opens the designer on the layout modally; it may save to the file.
    virtual void showDesigner(CardDesigner& designer) = 0;
};

} // namespace zenotra
