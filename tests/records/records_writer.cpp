// A reception station that saves records as fast as it can into the record
// database of the program folder given as its argument, printing each record
// number once SaveRecord has returned. The crash test kills it mid-stream.
#include "FakeInteraction.h"
#include "records/RecordBinding.h"
#include "records/RecordDatabase.h"
#include "records/RecordTable.h"
#include "settings/SecretStore.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"

#include <QCoreApplication>

#include <cstdio>

using namespace zenotra;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString station = QString::fromLocal8Bit(argv[2]);
    FakeInteraction interaction;
    SettingsStore store(folder, &interaction);
    SecretStore secrets(folder + QStringLiteral("keys"));
    DocumentWorkspace workspace;
    Settings settings;
    RecordDatabase database(store, secrets, interaction);
    RecordTable records(database, workspace, interaction);
    RecordBinding binding(records, workspace, interaction, settings);
    try {
        records.openRecords();
        for (int i = 0;; ++i) {
            binding.ClearPanel();
            workspace.panel().setText(QStringLiteral("EDIT_ADI"), station);
            workspace.panel().setText(QStringLiteral("EDIT_SOYADI"), QString::number(i));
            binding.SaveRecord();
            std::printf("%s\n",
                        qPrintable(workspace.panel().text(QStringLiteral("EDIT_KIMLIKID"))));
            std::fflush(stdout);
        }
    } catch (const EException& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
