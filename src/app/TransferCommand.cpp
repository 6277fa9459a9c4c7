/*
 * Runs the transfer command. It validates --record, starts the application and loads the record
 * into the trial transfer. With --dry-run it prints the plan; otherwise it sends the record on the
 * reader thread. Distinct exit codes separate usage errors, unknown records, start-up failures and
 * transfer failures.
 */
#include "TransferCommand.h"

#include "AppContext.h"
#include "CommandLine.h"

#include "reading/ReadRunner.h"
#include "transfer/TransferDriver.h"
#include "transfer/TrialTransfer.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"

#include <QTextStream>

namespace zenotra {

int runTransferCommand(AppContext& app, const CommandLine& line) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool number = false;
    // Parsed before the emptiness check; an empty string only leaves number false, and the usage
    // message is shown first.
    const qint64 id = line.record.toLongLong(&number);
    if (line.record.isEmpty() || !line.arguments.isEmpty()) {
        err << "transfer için --record gerekli." << Qt::endl << CommandLine::usage();
        return ExitCode::Usage;
    }
    // Zero and negative numbers are rejected along with non-numbers: "-3" parses but fails id <=
    // 0.
    if (!number || id <= 0) {
        err << "--record bir kayıt numarası olmalı: " << line.record << Qt::endl;
        return ExitCode::Usage;
    }
    if (!app.start())
        return ExitCode::Failed;
    TrialTransfer& trial = app.trialTransfer();
    try {
        if (!trial.showRecord(id)) {
            err << TrialTransfer::unknownRecordText(id) << Qt::endl;
            return ExitCode::NoSuchRecord;
        }
    } catch (const EException& e) {
        err << e.message() << Qt::endl;
        return ExitCode::Failed;
    }
    if (line.dryRun) {
        const TransferPlan plan = trial.plan();
        out << plan.text() << Qt::endl;
        if (plan.problem.isEmpty())
            return ExitCode::Ok;
        err << "Aktarım şimdi yapılamaz: " << plan.problem << Qt::endl;
        return ExitCode::TransferFailed;
    }
    // The same thread as the window's "Aktar": transfers and reads take turns there.
    bool sent = false;
    ReadRunner& runner = app.reader();
    // The job writes sent; if startTransfer refuses to start, sent stays false and the failure
    // path below reports it.
    if (runner.startTransfer([&trial, &sent] { return sent = trial.send(); }))
        runner.waitForFinished();
    if (!sent) {
        const QString problem = app.transferDriver().lastProblem();
        // The driver's last problem is preferred; the workspace status is used when the driver
        // recorded none.
        err << "Aktarım yapılamadı: " << (problem.isEmpty() ? app.workspace().status() : problem)
            << Qt::endl;
        return ExitCode::TransferFailed;
    }
    out << app.workspace().status() << Qt::endl;
    return ExitCode::Ok;
}

} // namespace zenotra
