#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace lumo::test {

// The per-process scratch folder that stands in for HOME, XDG_CONFIG_HOME and the documents folder.
QString scratchFolder();

// A fresh, empty folder below the scratch folder.
QString freshFolder(const QString& name);

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Calls `act` once with the next modal dialog that opens (a dialog's exec() blocks the test).
void whenModalAppears(std::function<void(QWidget*)> act);

// Deterministic pseudo-random bytes for garbage-input tests.
QByteArray randomBytes(unsigned seed, int size);

}  // namespace lumo::test
