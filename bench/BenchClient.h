#pragma once

#include "BenchEvent.h"

#include <data/main/clsVezuvuDataSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A client program's data model on a fake main line whose events the
// benchmark raises. join feeds it an event the way the server sends one at
// log-in, so every benchmark times its calls on a model filled the same way.
struct BenchClient {
    // The files the server pushes, as lines; an empty list is not sent.
    struct Files {
        QStringList classList;
        QStringList startList;
        QStringList control;
        std::optional<QStringList> spare;
        QStringList openData;
        QStringList journal{QStringLiteral("Version,1")};
    };

    // A make-event folder's class list, start list, open data and journal.
    static Files ReadFolder(const QString& folder)
    {
        const QDir dir(folder);
        Files files;
        files.classList = BenchEvent::ReadLines(dir.filePath(QStringLiteral("Class.dat")));
        files.startList = BenchEvent::ReadLines(dir.filePath(QStringLiteral("Startlist.dat")));
        files.openData = BenchEvent::ReadLines(dir.filePath(QStringLiteral("Open.dat")));
        files.journal = BenchEvent::ReadLines(dir.filePath(QStringLiteral("Change.dat")));
        return files;
    }

    // The files of an event that tools/make-event writes with these options
    // into a folder of its own, gone once the files are read.
    static Files MadeEvent(const QStringList& options)
    {
        QTemporaryDir folder;
        BenchEvent::Make(folder.path(), options);
        return ReadFolder(folder.path());
    }

    // Puts the first `classes` classes of the class list on one course and
    // every other class on a course of its own (100 + its line), the course
    // number being the last field of a class's line.
    static void ShareCourse(Files& files, int classes, int course)
    {
        for (int line = 1; line < files.classList.size(); ++line) {
            QStringList fields = files.classList[line].split(u',');
            fields.last() = QString::number(line <= classes ? course : 100 + line);
            files.classList[line] = fields.join(u',');
        }
    }

    BenchClient()
    {
        fake = FakeMainLine::install(line);
        data.setNetworkSystem(&line);
        // Notes and errors are collected as in a program, to be shown later.
        data.setErrorSystemObject(&errors);
    }
    ~BenchClient() { data.setNetworkSystem(nullptr); }
    BenchClient(const BenchClient&) = delete;
    BenchClient& operator=(const BenchClient&) = delete;

    // Joins an event that tools/make-event writes with these options into a
    // folder of its own, gone once the event is read.
    void joinMadeEvent(const QStringList& options) { join(MadeEvent(options)); }

    // What the server sends a client that joins, in its order.
    void join(const Files& files)
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        line.RaiseClassListArrival(files.classList);
        line.RaiseStartListArrival(files.startList);
        if (!files.control.isEmpty())
            line.RaiseEmitDataArrival(files.control);
        if (files.spare)
            line.RaiseSpareCardDataArrival(*files.spare);
        if (!files.openData.isEmpty())
            line.RaiseOpenDataArrival(files.openData);
        line.RaiseChangeDataArrival(files.journal, 0);
        fake->connected = true;
        line.RaiseNetworkConnect();
    }

    clsVezuvuErrorSystem errors;
    clsVezuvuNetworkSystem line;
    FakeMainLine* fake = nullptr;
    clsVezuvuDataSystem data;
};
