/*
 * Defines the logging categories that LogCategories.h declares, one per subsystem, each named
 * "zenotra." plus the subsystem; LogFile's filter rules switch every "zenotra.*" category off
 * below its threshold.
 */
#include "logging/LogCategories.h"

namespace zenotra {

Q_LOGGING_CATEGORY(lcSettings, "zenotra.settings")
Q_LOGGING_CATEGORY(lcAcquire, "zenotra.acquire")
Q_LOGGING_CATEGORY(lcOcr, "zenotra.ocr")
Q_LOGGING_CATEGORY(lcReading, "zenotra.reading")
Q_LOGGING_CATEGORY(lcRecords, "zenotra.records")
Q_LOGGING_CATEGORY(lcTransfer, "zenotra.transfer")
Q_LOGGING_CATEGORY(lcWorkspace, "zenotra.workspace")
Q_LOGGING_CATEGORY(lcHotel, "zenotra.hotel")
Q_LOGGING_CATEGORY(lcPrivacy, "zenotra.privacy")
Q_LOGGING_CATEGORY(lcPrinting, "zenotra.printing")
Q_LOGGING_CATEGORY(lcShell, "zenotra.shell")
Q_LOGGING_CATEGORY(lcSupport, "zenotra.support")
Q_LOGGING_CATEGORY(lcApp, "zenotra.app")

} // namespace zenotra
