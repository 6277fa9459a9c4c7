#pragma once

#include "workspace/DocumentWorkspace.h"

namespace zenotra {

// Puts recognised words and text into a workspace as a recognition would.
inline void setWords(DocumentWorkspace& ws, const QList<SWord>& words) {
    RecognitionResult result = ws.recognition();
    result.SWords = words;
    ws.setRecognition(result);
}

inline void addWords(DocumentWorkspace& ws, const QList<SWord>& words) {
    setWords(ws, ws.recognition().SWords + words);
}

inline void setPlainText(DocumentWorkspace& ws, const QString& text) {
    RecognitionResult result = ws.recognition();
    result.plainText = text;
    ws.setRecognition(result);
}

} // namespace zenotra
