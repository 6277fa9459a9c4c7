#pragma once

#include <QStringList>

namespace zenotra {

class SettingsStore;

// The record list's columns as the grid shows them: the order, which are shown
// at first, and the clerk's own choice kept in the settings file under
// [Kayit Listesi] "Gorunen Sutunlar" (column names separated by commas).
namespace RecordListColumns {

// Every column of KIMLIK in the grid's order.
const QStringList& order();
const QStringList& shownAtFirst();
// The grid searches these of `visible`: the text columns, and the dates as
// the list shows them (numbers such as TCNO and PASS_NO are text columns).
QStringList searchable(const QStringList& visible);

QStringList visible(const SettingsStore& store);
void storeVisible(const SettingsStore& store, const QStringList& columns);

} // namespace RecordListColumns

} // namespace zenotra
