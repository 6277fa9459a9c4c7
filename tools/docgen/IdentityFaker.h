#pragma once

#include "SeededRandom.h"

#include <QDate>
#include <QString>

namespace zenotra {

// One invented person and the data of their document. Printed names keep the
// national letters (ŞÜKRÜ, MÜLLER); the zone carries their transliteration.
struct Identity {
    QString surname;
    QString givenNames;
    QString sex; // "M" or "F"
    QDate birthDate;
    QString birthPlace;
    QDate issueDate;
    QDate expiryDate;
    QString issuingState; // zone code, "D" for Germany
    QString nationality;  // zone code
    QString documentNumber;
    QString personalNumber; // zone optional data (passports)
    bool germanSpelling = false;

    // Turkish identity card
    QString tcNo;
    QString series;   // letter and two digits
    QString serialNo; // five digits
    QString fatherName;
    QString motherName;
    QString province;
    QString district;
    QString quarter;
    QString volumeNo; // cilt, four digits
    QString familyNo; // aile sıra, five digits
    QString rowNo;    // sıra, four digits
    QString maritalStatus;
    QString religion;
    QString bloodGroup;
    QString issuePlace;
    QString issueReason;
    QString registerNo;
};

// Realistic random people for each document kind, from a seeded source.
class IdentityFaker {
public:
    explicit IdentityFaker(SeededRandom& random) : m_random(random) {}

    Identity turkishCitizen();
    Identity germanCitizen();
    Identity belgianCitizen();
    // A passport holder of one of the nationalities common at a Turkish hotel desk,
    // now and then the specimen holder of the ICAO documents.
    Identity passportHolder();
    // The holder of ICAO 9303's specimen documents (Utopia, Anna Maria Eriksson).
    Identity icaoSpecimen();

    // A number that passes the Turkish identity-number rules (first digit not 0,
    // tenth from the odd/even sums, eleventh the sum of the first ten mod 10).
    QString tcNumber();

private:
    QDate dateBetween(const QDate& first, const QDate& last);
    void fillDates(Identity& person, int validityYears);
    QString turkishGivenNames(const QString& sex);

    SeededRandom& m_random;
};

} // namespace zenotra
