#pragma once

#include "transfer/Desktop.h"

#include <QList>
#include <QString>

namespace zenotra {

class Interaction;

// The key notation the key template and the before/after sequences are written
// in: plain characters, "+" Shift, "^" Ctrl and "%" Alt for the next key or a
// "( )" group, "~" Enter, "{NAME}" and "{NAME n}" for named keys (n presses),
// "{x}" for the character x itself (how "+", "~", "{" and the others are typed).
namespace KeyNotation {

// The caption of the boxes the notation's problems are reported in.
QString caption();

// The most presses one "{NAME n}" may ask for.
inline constexpr int maxPresses = 1000;

// The key presses `keys` stands for. Problems are reported in message boxes
// captioned caption() and do not stop the rest: "Invalid Key Name" for a name
// in braces that is not a key or asks for more than maxPresses (skipped),
// "Invalid KeyName" for a character no key produces, a control character
// (skipped), and "No Close" for a "{" without its "}" (nothing after it is
// typed). `report` may be null (nothing is shown).
QList<KeyStroke> parse(const QString& keys, Interaction* report);

// `text` written so that every character is typed as itself: "+", "^", "%",
// "~", "(", ")", "{" and "}" each enclosed in braces.
QString escape(const QString& text);

// The named key a name in braces stands for (case-insensitive); nullopt when
// it names none.
std::optional<NamedKey> namedKey(const QString& name);

} // namespace KeyNotation

} // namespace zenotra
