// Small helpers shared by the store tests: records with given texts, and what the store holds
// read back through its own calls.
#pragma once

#include "store/records.h"

#include <QByteArray>
#include <QList>
#include <QString>

KojinRecord makeKojin(const QString& name, const QString& yomi, uint8_t okonomi = 0);
GroupRecord makeGroup(const QString& name, const QString& yomi, uint8_t okonomi = 0);

// Writes a new individual (index number 0) and returns the number it got, 0 on failure.
int addKojin(const QString& name, const QString& yomi, uint8_t okonomi = 0);
// Writes a new group with these members and returns its number, 0 on failure.
int addGroup(const QString& name, const QList<int>& members, uint8_t okonomi = 0);

// Index number of the entry named `name` (first in registration order), 0 when none.
int findByName(const QString& name);
// Members of a group as the group cursor hands them out; empty when it cannot be opened.
QList<int> groupMembers(int idx);
// Index numbers a tag cursor lists, in the order it lists them.
QList<int> tagEntries(int tag);
// Index numbers of the all-entries cursor.
QList<int> allEntries();

QString textOf(const char* field, std::size_t width);
#define FIELD_TEXT(rec, f) textOf((rec).f, sizeof((rec).f))

QByteArray fileBytes(const QString& path);
bool writeBytes(const QString& path, const QByteArray& bytes);
// The access bits of a file (e.g. 0600); -1 when it cannot be examined.
int modeOf(const QString& path);
