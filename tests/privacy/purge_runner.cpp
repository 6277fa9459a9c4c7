// Destroys every archived image of the record database in the program folder
// given as its argument, one record per batch, printing a line after each
// batch. The crash test kills it mid-purge and runs it again to finish.
#include "FakeInteraction.h"
#include "privacy/ImagePurge.h"
#include "records/RecordDatabase.h"
#include "settings/SecretStore.h"
#include "settings/SettingsStore.h"
#include "workspace/EException.h"

#include <QCoreApplication>

#include <cstdio>

using namespace zenotra;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    FakeInteraction interaction;
    SettingsStore store(folder, &interaction);
    SecretStore secrets(folder + QStringLiteral("keys"));
    RecordDatabase database(store, secrets, interaction);
    try {
        ImagePurge purge(database.connect(), folder + QStringLiteral("journal"));
        purge.setArchiveFolders({folder + QStringLiteral("Archive/")});
        purge.setBatchSize(1);
        purge.setKeepGoing([] {
            std::printf("batch\n");
            std::fflush(stdout);
            return true;
        });
        ImagePurge::Selection all;
        all.chosen = true;
        all.today = QDate::currentDate();
        const ImagePurge::Outcome outcome = purge.run(all);
        std::printf("done %lld %lld\n", outcome.images, outcome.leftovers);
    } catch (const EException& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
