#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The lines of the log window, in the order they were written.
class LogListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole, TextRole };

    explicit LogListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return m_lines.size(); }
    // The line at index, or "" outside the list.
    Q_INVOKABLE QString get(int index) const;

public slots:
    void appendLine(const QString& line);
    // Adds the line with the local time in front, as the log file has it.
    void appendLineFormatted(const QString& line);

signals:
    void countChanged(int count);

private:
    QStringList m_lines;
};
