/*
 * Generates fictitious people from fixed pools of names and places, drawing every choice from
 * m_random so that a given seed yields the same people in the same order. turkishCitizen,
 * germanCitizen and belgianCitizen each build a complete person of one nationality. passportHolder
 * mixes these with a few other countries and a fixed specimen, then overwrites the document
 * numbers and redraws the dates. Because each value comes from the next draw, adding, removing or
 * reordering a call changes every later value for the same seed.
 */
#include "IdentityFaker.h"

namespace zenotra {

namespace {

const QStringList kTurkishMale = {
    "MEHMET", "AHMET", "MUSTAFA", "ALİ",   "HÜSEYİN", "HASAN",  "İBRAHİM",  "İSMAİL",
    "OSMAN",  "YUSUF", "MURAT",   "ÖMER",  "RAMAZAN", "HALİL",  "SÜLEYMAN", "ABDULLAH",
    "RECEP",  "FATİH", "KADİR",   "EMRE",  "HAKAN",   "ŞÜKRÜ",  "ERKAN",    "GÖKHAN",
    "ÇAĞLAR", "UĞUR",  "VOLKAN",  "ÖZGÜR", "İLKER",   "DOĞAN",  "ŞENOL",    "ÇETİN",
    "CEM",    "BARIŞ", "TUNÇ",    "SELİM", "KEMAL",   "LEVENT", "ONUR",     "TOLGA"};
const QStringList kTurkishFemale = {"FATMA", "AYŞE",   "EMİNE",  "HATİCE",   "ZEYNEP",  "ELİF",
                                    "MERVE", "ŞERİFE", "SULTAN", "ZEHRA",    "HÜLYA",   "ÇİĞDEM",
                                    "ÖZLEM", "GÜLŞEN", "DİLEK",  "ESRA",     "YASEMİN", "SEVGİ",
                                    "GÜLAY", "NURTEN", "İREM",   "BÜŞRA",    "ŞEYMA",   "TUĞBA",
                                    "GİZEM", "FİLİZ",  "CANAN",  "NESLİHAN", "SİBEL",   "NUR"};
const QStringList kTurkishSurnames = {"YILMAZ",   "KAYA",       "DEMİR",
                                      "ŞAHİN",    "ÇELİK",      "YILDIZ",
                                      "YILDIRIM", "ÖZTÜRK",     "AYDIN",
                                      "ÖZDEMİR",  "ARSLAN",     "DOĞAN",
                                      "KILIÇ",    "ASLAN",      "ÇETİN",
                                      "KARA",     "KOÇ",        "KURT",
                                      "ÖZKAN",    "ŞİMŞEK",     "POLAT",
                                      "ÖZCAN",    "KORKMAZ",    "ÇAKIR",
                                      "ERDOĞAN",  "YAVUZ",      "CAN",
                                      "ACAR",     "ŞEN",        "AKTAŞ",
                                      "GÜLER",    "YALÇIN",     "GÜNEŞ",
                                      "BOZKURT",  "BULUT",      "KESKİN",
                                      "ÜNAL",     "TURAN",      "GÜL",
                                      "ÖZER",     "IŞIK",       "KAPLAN",
                                      "AVCI",     "SARI",       "TAŞ",
                                      "AKSOY",    "ÇİFTÇİ",     "KARAKAYA",
                                      "HACIOĞLU", "KÜÇÜKÇOBAN", "KARAMUSTAFAOĞLU",
                                      "ÜSTÜNDAĞ"};
// Province, then its districts.
const QList<QStringList> kTurkishPlaces = {
    {"İSTANBUL", "KADIKÖY", "ÜSKÜDAR", "BEŞİKTAŞ", "FATİH", "ŞİŞLİ", "EYÜPSULTAN"},
    {"ANKARA", "ÇANKAYA", "KEÇİÖREN", "POLATLI", "ETİMESGUT"},
    {"İZMİR", "KARŞIYAKA", "BORNOVA", "ÖDEMİŞ", "TİRE"},
    {"BURSA", "OSMANGAZİ", "İNEGÖL", "GEMLİK"},
    {"KONYA", "SELÇUKLU", "EREĞLİ", "AKŞEHİR"},
    {"ANTALYA", "MURATPAŞA", "ALANYA", "MANAVGAT"},
    {"TRABZON", "AKÇAABAT", "SÜRMENE", "MAÇKA"},
    {"ERZURUM", "YAKUTİYE", "OLTU"},
    {"DİYARBAKIR", "BAĞLAR", "ERGANİ"},
    {"ŞANLIURFA", "SİVEREK", "BİRECİK"},
    {"KAHRAMANMARAŞ", "ELBİSTAN", "GÖKSUN"},
    {"ÇORUM", "SUNGURLU", "İSKİLİP"},
    {"MUĞLA", "BODRUM", "FETHİYE", "MİLAS"},
    {"GAZİANTEP", "ŞAHİNBEY", "NİZİP"},
    {"ESKİŞEHİR", "TEPEBAŞI", "SİVRİHİSAR"},
    {"ÇANAKKALE", "GELİBOLU", "BİGA"},
    {"AYDIN", "SÖKE", "KUŞADASI", "NAZİLLİ"}};
const QStringList kQuarters = {"CUMHURİYET", "ATATÜRK",  "YENİ",      "GAZİ",    "İSTİKLAL",
                               "ÇAMLIK",     "KOCATEPE", "YEŞİLYURT", "ÇAKMAK",  "SÖĞÜTLÜ",
                               "GÜZELYALI",  "ORTA",     "KÜLTÜR",    "BAHÇELİ", "ÇARŞI"};
// EVLİ appears twice, so it is drawn twice as often as each other status.
const QStringList kMarital = {"BEKAR", "EVLİ", "EVLİ", "DUL", "BOŞANMIŞ"};
const QStringList kBloodGroups = {"0 RH+", "A RH+", "B RH+", "AB RH+", "0 RH-", "A RH-"};
const QStringList kIssueReasons = {"YENİLEME", "DEĞİŞİKLİK", "KAYIP", "DOĞUM"};

const QStringList kGermanSurnames = {
    "MÜLLER",   "SCHMIDT", "SCHNEIDER", "FISCHER",    "WEBER",    "MEYER",  "WAGNER",
    "BECKER",   "SCHULZ",  "HOFFMANN",  "KOCH",       "RICHTER",  "KLEIN",  "WOLF",
    "SCHRÖDER", "NEUMANN", "SCHWARZ",   "ZIMMERMANN", "BRAUN",    "KRÜGER", "HARTMANN",
    "LANGE",    "WERNER",  "KRAUSE",    "JÄGER",      "GROSSMANN"};
const QStringList kGermanMale = {"JÜRGEN", "KLAUS", "THOMAS", "MICHAEL", "ANDREAS", "STEFAN",
                                 "JÖRG",   "UWE",   "FRANK",  "PETER",   "LUKAS",   "FELIX"};
const QStringList kGermanFemale = {"ANNA",  "MARIA",  "SOPHIE", "LENA",   "KATHARINA", "JULIA",
                                   "ERIKA", "BÄRBEL", "URSULA", "SABINE", "JANA",      "LAURA"};
const QStringList kGermanPlaces = {"BERLIN",    "HAMBURG",  "MÜNCHEN", "KÖLN",   "FRANKFURT",
                                   "STUTTGART", "DORTMUND", "ESSEN",   "BREMEN", "DRESDEN"};

const QStringList kBelgianSurnames = {"PEETERS", "JANSSENS", "MAES",     "JACOBS",    "MERTENS",
                                      "WILLEMS", "CLAES",    "GOOSSENS", "WOUTERS",   "DE SMET",
                                      "DUBOIS",  "LAMBERT",  "DUPONT",   "VAN DAMME", "MARTIN"};
const QStringList kBelgianMale = {"LUCAS", "NOAH", "ARTHUR", "LOUIS", "JULIEN", "THOMAS", "PIETER"};
const QStringList kBelgianFemale = {"EMMA",  "OLIVIA", "LOUISE",    "MARIE",
                                    "ELISE", "SOPHIE", "ANNE-MARIE"};
const QStringList kBelgianPlaces = {"BRUXELLES", "ANTWERPEN", "GENT",  "LIÈGE",
                                    "BRUGGE",    "NAMUR",     "LEUVEN"};

// Each pool is a single Latin-1 string of words separated by spaces. A two-part name joins its
// parts with '<' so that the space split keeps it whole.
struct Country {
    const char* code;
    const char* surnames;
    const char* male;
    const char* female;
    const char* places;
};
// Names in plain capitals; several are two-part.
const Country kCountries[] = {
    {"GBR", "SMITH JONES TAYLOR BROWN WILLIAMS WILSON JOHNSON DAVIES ROBINSON WRIGHT",
     "JAMES OLIVER GEORGE HARRY DAVID", "EMILY CHARLOTTE AMELIA SARAH",
     "LONDON LEEDS BRISTOL YORK"},
    {"NLD", "DE<JONG JANSEN DE<VRIES VAN<DEN<BERG VAN<DIJK BAKKER VISSER SMIT", "DAAN SEM JAN BRAM",
     "FLEUR SANNE LOTTE", "AMSTERDAM UTRECHT ROTTERDAM"},
    {"RUS", "IVANOV SMIRNOV KUZNETSOV POPOV PETROV", "IVAN DMITRY SERGEY ALEXEY",
     "OLGA TATIANA ANNA NATALIA", "MOSKVA KAZAN OMSK"},
    {"FRA", "MARTIN BERNARD DUBOIS THOMAS ROBERT PETIT DURAND LEROY", "JEAN PIERRE HUGO LUC",
     "CAMILLE LEA MANON CLAIRE", "PARIS LYON NANTES LILLE"},
    {"UKR", "SHEVCHENKO BONDARENKO KOVALENKO TKACHENKO", "OLEKSANDR ANDRIY TARAS",
     "OLENA IRYNA OKSANA", "KYIV LVIV ODESA"},
};

// Splits a pool on single spaces; a '<' inside a word survives the split.
QStringList words(const char* list) {
    return QString::fromLatin1(list).split(u' ');
}

} // namespace

// The offset is drawn from 0 to the full day count, so both end dates can occur.
QDate IdentityFaker::dateBetween(const QDate& first, const QDate& last) {
    return first.addDays(m_random.uniform(0, int(first.daysTo(last))));
}

void IdentityFaker::fillDates(Identity& person, int validityYears) {
    person.birthDate = dateBetween(QDate(1945, 1, 1), QDate(2005, 12, 31));
    person.issueDate = dateBetween(QDate(2018, 1, 1), QDate(2026, 11, 30));
    // Validity ends the day before the anniversary. For example, an issue date of 2020-03-15 with
    // 10 years gives an expiry of 2030-03-14.
    person.expiryDate = person.issueDate.addYears(validityYears).addDays(-1);
}

// Eleven digits: the first is never 0 and the next eight are free. The tenth is (7 x the sum of
// digits 1,3,5,7,9 minus the sum of digits 2,4,6,8) mod 10, and the eleventh is the sum of the
// first ten mod 10. For example, 1 followed by eight zeros gives 7 and then 8, which yields
// "10000000078".
QString IdentityFaker::tcNumber() {
    int d[11];
    d[0] = m_random.uniform(1, 9);
    for (int i = 1; i < 9; ++i)
        d[i] = m_random.uniform(0, 9);
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    // C++ % can return a negative value. With odd = 1 and even = 9, 7 - 9 = -2, and -2 % 10 = -2;
    // adding 10 and taking % 10 again gives 8.
    d[9] = ((odd * 7 - even) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    d[10] = sum % 10;
    QString text;
    for (int digit : d)
        text += QChar('0' + digit);
    return text;
}

QString IdentityFaker::turkishGivenNames(const QString& sex) {
    const QStringList& pool = sex == QLatin1String("M") ? kTurkishMale : kTurkishFemale;
    QString names = m_random.pick(pool);
    // One person in about seven gets a second name. If that name matches the first, the person
    // keeps a single name, but the draw is still consumed.
    if (m_random.chance(0.15)) {
        QString second = m_random.pick(pool);
        if (second != names)
            names += u' ' + second;
    }
    return names;
}

Identity IdentityFaker::turkishCitizen() {
    Identity p;
    p.sex = m_random.chance(0.5) ? QStringLiteral("M") : QStringLiteral("F");
    p.surname = m_random.pick(kTurkishSurnames);
    p.givenNames = turkishGivenNames(p.sex);
    p.fatherName = m_random.pick(kTurkishMale);
    p.motherName = m_random.pick(kTurkishFemale);
    // The home province and district come from one place list. The birthplace comes from an
    // independent list and may be a province or a district.
    const QStringList& home =
        kTurkishPlaces.at(m_random.uniform(0, int(kTurkishPlaces.size()) - 1));
    p.province = home.first();
    p.district = home.at(m_random.uniform(1, int(home.size()) - 1));
    const QStringList& birth =
        kTurkishPlaces.at(m_random.uniform(0, int(kTurkishPlaces.size()) - 1));
    p.birthPlace = birth.at(m_random.uniform(0, int(birth.size()) - 1));
    p.quarter = m_random.pick(kQuarters);
    fillDates(p, 10);
    p.issuingState = p.nationality = QStringLiteral("TUR");
    p.tcNo = tcNumber();
    p.series = m_random.characters(QStringLiteral("ABCDEFGHJKLMNPRSTUVYZ"), 1) + m_random.digits(2);
    p.serialNo = m_random.digits(5);
    p.volumeNo = QString::number(m_random.uniform(1, 9999)).rightJustified(4, u'0');
    p.familyNo = QString::number(m_random.uniform(1, 99999)).rightJustified(5, u'0');
    p.rowNo = QString::number(m_random.uniform(1, 9999)).rightJustified(4, u'0');
    // Anyone born after 2000 is always single; everyone else draws a status from kMarital.
    p.maritalStatus = p.birthDate.year() > 2000 ? QStringLiteral("BEKAR") : m_random.pick(kMarital);
    p.religion = QStringLiteral("İSLAM");
    p.bloodGroup = m_random.pick(kBloodGroups);
    p.issuePlace = p.district;
    p.issueReason = m_random.pick(kIssueReasons);
    p.registerNo = QString::number(m_random.uniform(10000, 999999));
    return p;
}

Identity IdentityFaker::germanCitizen() {
    Identity p;
    p.germanSpelling = true;
    p.sex = m_random.chance(0.5) ? QStringLiteral("M") : QStringLiteral("F");
    p.surname = m_random.pick(kGermanSurnames);
    const QStringList& given = p.sex == QLatin1String("M") ? kGermanMale : kGermanFemale;
    p.givenNames = m_random.pick(given);
    // About a fifth of people get the list's first name as a second name, unless it is already
    // their only name.
    if (m_random.chance(0.2) && p.givenNames != given.first())
        p.givenNames += u' ' + given.first();
    p.birthPlace = m_random.pick(kGermanPlaces);
    fillDates(p, 10);
    p.issuingState = p.nationality = QStringLiteral("D");
    // Authority code and serial; letters that cannot be taken for digits.
    p.documentNumber = m_random.characters(QStringLiteral("CFGHJKLMNPRTVWXYZ"), 1) +
                       m_random.characters(QStringLiteral("0123456789CFGHJKLMNPRTVWXYZ"), 8);
    return p;
}

Identity IdentityFaker::belgianCitizen() {
    Identity p;
    p.sex = m_random.chance(0.5) ? QStringLiteral("M") : QStringLiteral("F");
    p.surname = m_random.pick(kBelgianSurnames);
    p.givenNames = m_random.pick(p.sex == QLatin1String("M") ? kBelgianMale : kBelgianFemale);
    p.birthPlace = m_random.pick(kBelgianPlaces);
    fillDates(p, 10);
    p.issuingState = QStringLiteral("B");
    p.nationality = QStringLiteral("BEL");
    p.documentNumber = m_random.digits(9);
    // National register number: birth date, serial (odd for men), two check digits.
    const int serial = m_random.uniform(1, 498) * 2 + (p.sex == QLatin1String("M") ? 1 : 0);
    QString base = p.birthDate.toString(QStringLiteral("yyMMdd")) +
                   QString::number(serial).rightJustified(3, u'0');
    // For births from 2000 onward, the check digits are computed on the number with a leading 2
    // prefixed (2,000,000,000 added).
    qlonglong value = base.toLongLong() + (p.birthDate.year() >= 2000 ? 2000000000LL : 0);
    // The two check digits are 97 minus the remainder. For example, base 850101003 leaves 84 mod
    // 97, so the check is 13 and the number is "85010100313".
    p.personalNumber = base + QString::number(97 - value % 97).rightJustified(2, u'0');
    return p;
}

// Fixed values with no random draws, so the same person comes back every time passportHolder picks
// it.
Identity IdentityFaker::icaoSpecimen() {
    Identity p;
    p.surname = QStringLiteral("ERIKSSON");
    p.givenNames = QStringLiteral("ANNA MARIA");
    p.sex = QStringLiteral("F");
    p.birthDate = QDate(1974, 8, 12);
    p.birthPlace = QStringLiteral("ZENITH");
    p.issueDate = QDate(2002, 4, 16);
    p.expiryDate = QDate(2012, 4, 15);
    p.issuingState = p.nationality = QStringLiteral("UTO");
    p.documentNumber = QStringLiteral("L898902C3");
    p.personalNumber = QStringLiteral("ZE184226B");
    return p;
}

Identity IdentityFaker::passportHolder() {
    // Choices 0-3 give a Turkish citizen (40%), 4-5 a German (20%), 6-8 another country (30%) and
    // 9 the specimen (10%).
    const int choice = m_random.uniform(0, 9);
    Identity p;
    if (choice < 4) { // the most common guests: Turkish citizens
        p = turkishCitizen();
        // Replaces the citizen's number with "U" and eight digits. The TC number becomes the
        // personal number, which TD1 and TD2 zones carry.
        p.documentNumber = QStringLiteral("U") + m_random.digits(8);
        p.personalNumber = p.tcNo;
    } else if (choice < 6) {
        p = germanCitizen();
        p.documentNumber = QStringLiteral("C") +
                           m_random.characters(QStringLiteral("0123456789CFGHJKLMNPRTVWXYZ"), 8);
    } else if (choice == 9) {
        // Returns early, so the specimen keeps its fixed dates; every other branch has its dates
        // redrawn below.
        return icaoSpecimen();
    } else {
        const Country& c = kCountries[m_random.uniform(0, int(std::size(kCountries)) - 1)];
        p.sex = m_random.chance(0.5) ? QStringLiteral("M") : QStringLiteral("F");
        // Turns the '<' joining two-part surnames into spaces, so "DE<JONG" becomes "DE JONG".
        p.surname = QString(m_random.pick(words(c.surnames))).replace(u'<', u' ');
        if (QLatin1String(c.code) == QLatin1String("RUS") && p.sex == QLatin1String("F"))
            p.surname += u'A';
        p.givenNames = m_random.pick(words(p.sex == QLatin1String("M") ? c.male : c.female));
        p.birthPlace = m_random.pick(words(c.places));
        p.issuingState = p.nationality = QString::fromLatin1(c.code);
        p.documentNumber =
            m_random.characters(QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ"), 2) + m_random.digits(7);
        // Half of these people get a personal number of 8 to 12 digits; the rest keep an empty
        // one.
        if (m_random.chance(0.5))
            p.personalNumber = m_random.digits(m_random.uniform(8, 12));
    }
    // Redraws birth, issue and expiry for every non-specimen holder, replacing any dates the
    // citizen builders set and consuming further draws.
    fillDates(p, 10);
    return p;
}

} // namespace zenotra
