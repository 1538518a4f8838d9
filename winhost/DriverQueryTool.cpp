/*
 * Prints the emulated driver list as a fixed-width text table. run loads the drivers from
 * host::DriverTable and picks the short four-column layout, or the fifteen-column one when "/V" is
 * given, and table lays out either with the same rules. Each table starts with a title line and a
 * line of "=" rules, one cell per column joined by single spaces. A blank line precedes the table,
 * and the exit code is always 0.
 */
#include "DriverQueryTool.h"

#include "Console.h"
#include "host/DriverTable.h"

#include <QVector>

namespace DriverQueryTool {
namespace {

// One column: its title and its fixed width in characters, used for both the title cell and every
// row cell.
struct Column
{
    QString title;
    int width;
};

// Windows cuts every column to its width except the path, which the callers
// search for the driver's file name.
QString cell(const QString& text, int width, bool cut)
{
    return cut ? text.left(width).leftJustified(width) : text.leftJustified(width);
}

// Titles are always cut to their width; row cells are cut too except in uncutColumn, and -1 cuts
// every column. A row shorter than the column list gets empty cells through value(i). Example:
// width 12 turns "ndis" into "ndis" plus eight spaces, and a 15-character name into its first 12
// characters.
QStringList table(const QVector<Column>& columns, const QVector<QStringList>& rows, int uncutColumn)
{
    QStringList titles;
    QStringList rules;
    for (const Column& column : columns) {
        titles.append(cell(column.title, column.width, true));
        rules.append(QString(column.width, QLatin1Char('=')));
    }
    QStringList lines{titles.join(QLatin1Char(' ')), rules.join(QLatin1Char(' '))};
    for (const QStringList& row : rows) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i)
            cells.append(cell(row.value(i), columns.at(i).width, i != uncutColumn));
        lines.append(cells.join(QLatin1Char(' ')));
    }
    return lines;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QStringList verboseTable(const QVector<host::EmulatedDriver>& drivers)
{
    const QVector<Column> columns{{QStringLiteral("Module Name"), 12},  {QStringLiteral("Display Name"), 22},
                                  {QStringLiteral("Description"), 22},  {QStringLiteral("Driver Type"), 13},
                                  {QStringLiteral("Start Mode"), 10},   {QStringLiteral("State"), 10},
                                  {QStringLiteral("Status"), 10},       {QStringLiteral("Accept Stop"), 11},
                                  {QStringLiteral("Accept Pause"), 12}, {QStringLiteral("Paged Pool"), 10},
                                  {QStringLiteral("Code(bytes)"), 11},  {QStringLiteral("BSS(bytes)"), 10},
                                  {QStringLiteral("Link Date"), 22},    {QStringLiteral("Path"), 48},
                                  {QStringLiteral("Init(bytes)"), 11}};
    // Index of "Path" in the column list above; it must move with that column if the list is
    // reordered.
    const int pathColumn = 13;
    QVector<QStringList> rows;
    for (const host::EmulatedDriver& driver : drivers) {
        // Accept Stop is TRUE only when the state reads "Running" in any letter case; Accept Pause
        // is FALSE for every driver.
        const bool running = driver.state.compare(QLatin1String("Running"), Qt::CaseInsensitive) == 0;
        // The sizes are fixed text and Link Date is empty for every driver; the cell order must
        // match the column list exactly, since cells are matched to columns by position.
        rows.append({driver.moduleName, driver.displayName, driver.description, driver.driverType,
                     driver.startMode, driver.state, driver.status, boolText(running), boolText(false),
                     QStringLiteral("4,096"), QStringLiteral("28,672"), QStringLiteral("0"), QString(),
                     driver.path, QStringLiteral("4,096")});
    }
    return table(columns, rows, pathColumn);
}

QStringList shortTable(const QVector<host::EmulatedDriver>& drivers)
{
    const QVector<Column> columns{{QStringLiteral("Module Name"), 12},
                                  {QStringLiteral("Display Name"), 22},
                                  {QStringLiteral("Driver Type"), 13},
                                  {QStringLiteral("Link Date"), 22}};
    QVector<QStringList> rows;
    for (const host::EmulatedDriver& driver : drivers)
        rows.append({driver.moduleName, driver.displayName, driver.driverType, QString()});
    return table(columns, rows, -1);
}

} // namespace

int run(const QStringList& arguments)
{
    const QVector<host::EmulatedDriver> drivers = host::DriverTable::load();
    // "/V" is matched in any letter case anywhere among the arguments; every other argument is
    // ignored.
    const bool verbose = arguments.contains(QStringLiteral("/V"), Qt::CaseInsensitive);
    Console::writeLines(QStringList{QString()} + (verbose ? verboseTable(drivers) : shortTable(drivers)));
    return 0;
}

} // namespace DriverQueryTool
