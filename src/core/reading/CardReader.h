#pragma once

#include "reading/Score.h"

namespace zenotra {

class FieldPanel;
struct ReaderContext;

// The field positions of both sides of the Turkish identity card. Built once at
// start-up (the data module's buildCardTemplates step) and constant afterwards;
// the entry order decides ties of the template match.
class CardTemplates {
public:
    // Fills both templates; later calls change nothing.
    void build();
    bool isBuilt() const { return m_built; }

    const SScanInfos& front() const { return m_front; }
    const SScanInfos& back() const { return m_back; }

private:
    SScanInfos m_front;
    SScanInfos m_back;
    bool m_built = false;
};

// Makes the front page active, places the page, reads the front by its template
// and repairs the numeric and date boxes (the series letter settled into the
// card's letters); sets "TC", the sex and "NÜFUS CUZDANI".
void ReadCardFront(ReaderContext& services, const CardTemplates& templates);

// Makes the back page active, places the page, reads the back by its template,
// repairs the three register numbers, settles the blood group into the card's
// spelling and sets "NÜFUS CUZDANI".
void ReadCardBack(ReaderContext& services, const CardTemplates& templates);

// EDIT_PASS_CINSIYET from EDIT_ADI: "M" at the first male entry contained in the
// given names, else "F" at the first female one, else unchanged. Case-sensitive
// substring test with the Turkish capitals as written.
void InferSexFromName(FieldPanel& panel);

} // namespace zenotra
