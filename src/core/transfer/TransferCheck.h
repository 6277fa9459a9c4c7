#pragma once

#include <QString>
#include <QStringList>

namespace zenotra {

class Desktop;
class FieldPanel;
class PageScripting;
class SecretStore;
class SettingsStore;
struct Settings;

// What `zenotra check` finds about the transfer the settings configure: the
// mode's settings, its mapping files and their box names, the target window,
// the browser's debugging port and the hotel database's tables, columns and
// rows. Each problem is one Turkish sentence, named once; any problem means
// the configured transfer cannot work.
class TransferCheck {
public:
    struct Report {
        QStringList lines;    // what was found, for the summary
        QStringList problems; // what keeps the transfer from working
    };

    // `desktop` and `pages` may be null (a build without them).
    TransferCheck(const SettingsStore& store, const SecretStore& secrets, const Settings& settings,
                  const FieldPanel& panel, Desktop* desktop, PageScripting* pages);

    Report run();

private:
    void checkWebForm(Report& report);
    void checkKeyTemplate(Report& report);
    void checkMapping(Report& report, int form, const QString& path);
    void checkTargetWindows(Report& report);
    void checkHotelDatabase(Report& report);

    const SettingsStore& m_store;
    const SecretStore& m_secrets;
    const Settings& m_settings;
    const FieldPanel& m_panel;
    Desktop* m_desktop;
    PageScripting* m_pages;
};

} // namespace zenotra
