/*
 * Builds a Qt palette from a theme's colours, deriving bevel shades, links and greyed text from a
 * few base colours.
 */
#include "settings/Theme.h"

namespace zenotra {

QPalette Theme::palette() const {
    // The two-colour constructor fills every role from button and window, and the calls below then
    // overwrite the roles the theme names.
    QPalette p(button, window);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, windowText);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternateBase);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, placeholderText);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, buttonText);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlightedText);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    // Links, bevel shades and the shadow are tints of highlight and button, so each theme only
    // sets its base colours.
    p.setColor(QPalette::Link, highlight.darker(120));
    p.setColor(QPalette::LinkVisited, highlight.darker(150));
    p.setColor(QPalette::Light, button.lighter(125));
    p.setColor(QPalette::Midlight, button.lighter(110));
    p.setColor(QPalette::Mid, button.darker(130));
    p.setColor(QPalette::Dark, button.darker(160));
    p.setColor(QPalette::Shadow, button.darker(300));
    // Greyed commands and boxes: the text fades towards its background but
    // stays legible.
    const auto faded = [](const QColor& fg, const QColor& bg) {
        // Each channel is the mean of text and background, so a channel of 32 over one of 240
        // gives 136.
        return QColor((fg.red() + bg.red()) / 2, (fg.green() + bg.green()) / 2,
                      (fg.blue() + bg.blue()) / 2);
    };
    p.setColor(QPalette::Disabled, QPalette::WindowText, faded(windowText, window));
    p.setColor(QPalette::Disabled, QPalette::Text, faded(text, base));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, faded(buttonText, button));
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    // The inactive highlight repeats the active one, so the selected row keeps its colour when the
    // window loses focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, highlight);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, highlightedText);
    return p;
}

} // namespace zenotra
