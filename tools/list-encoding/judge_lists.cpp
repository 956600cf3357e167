// Judges entry lists' encodings by the one judgement the list reader makes
// (common/ListEncoding), for tools/list-encoding/build.py to set the
// judgement's settings on lists the weights were not drawn from and to
// report how they are taken, and for anyone to see how a file would be.
//
//     list_encoding_judge [--settings ask,sure,part,utf8Prior,switchCost]... [FILE...]
//     list_encoding_judge --drawn
//
// Each file, or without files each list on standard input (its size in
// bytes on a line of its own, then its bytes), is judged under each
// --settings given (the drawn ones where none is) and told in lines:
//
//     lines <the numbers of its lines beyond ASCII, from 1>
//     <verdict> <the readings offered, likeliest first>
//
// one verdict line for each settings in order. A verdict is cp932, utf8,
// joined or unsure; a reading cp932 or utf8 throughout, or in parts:
// joined:<first line of each part after the first>:...:<utf8|cp932, the
// first part's encoding> (each part in the other encoding than the one
// before it: "joined:12:13:cp932" takes line 12 alone as UTF-8). --drawn
// prints the settings the weights were drawn with.

#include <common/ListEncoding.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

using ListEncoding::Reading;
using ListEncoding::Settings;
using ListEncoding::Verdict;

const char* verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Cp932: return "cp932";
    case Verdict::Utf8: return "utf8";
    case Verdict::Joined: return "joined";
    case Verdict::Unsure: return "unsure";
    }
    return "";
}

std::string readingName(const Reading& reading)
{
    switch (reading.kind()) {
    case Reading::Kind::Cp932: return "cp932";
    case Reading::Kind::Utf8: return "utf8";
    case Reading::Kind::Joined: break;
    }
    std::string name = "joined";
    for (qsizetype p = 1; p < reading.parts.size(); ++p)
        name.append(":").append(std::to_string(reading.parts[p].from));
    return name + (reading.parts.first().utf8 ? ":utf8" : ":cp932");
}

bool beyondAscii(const QByteArray& line)
{
    for (const char b : line)
        if (uchar(b) >= 0x80)
            return true;
    return false;
}

void judge(const QByteArray& bytes, const std::vector<Settings>& settings)
{
    std::string told = "lines";
    const QList<QByteArray> lines = ListEncoding::Lines(bytes);
    for (qsizetype n = 0; n < lines.size(); ++n)
        if (beyondAscii(lines[n]))
            told += " " + std::to_string(n + 1);
    told += "\n";
    for (const Settings& each : settings) {
        const ListEncoding::Judgement judged = ListEncoding::Judge(bytes, each);
        told += verdictName(judged.verdict);
        for (const Reading& reading : judged.readings)
            told += " " + readingName(reading);
        told += "\n";
    }
    std::fwrite(told.data(), 1, told.size(), stdout);
}

bool settingsOf(const QString& text, Settings& settings)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 5)
        return false;
    qint64 values[5];
    for (int i = 0; i < 5; ++i) {
        bool number = false;
        values[i] = parts[i].toLongLong(&number);
        if (!number)
            return false;
    }
    settings = {values[0], values[1], values[2], values[3], values[4]};
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    std::vector<Settings> settings;
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--drawn")) {
            const Settings drawn = Settings::Drawn();
            std::printf("%lld,%lld,%lld,%lld,%lld\n", static_cast<long long>(drawn.ask), static_cast<long long>(drawn.sure),
                        static_cast<long long>(drawn.part), static_cast<long long>(drawn.utf8Prior),
                        static_cast<long long>(drawn.switchCost));
            return 0;
        }
        if (arguments[i] == QLatin1String("--settings")) {
            Settings each;
            if (i + 1 >= arguments.size() || !settingsOf(arguments[i + 1], each)) {
                std::fprintf(stderr, "--settings takes five whole numbers: ask,sure,part,utf8Prior,switchCost\n");
                return 2;
            }
            settings.push_back(each);
            ++i;
            continue;
        }
        files << arguments[i];
    }
    if (settings.empty())
        settings.push_back(Settings::Drawn());
    for (const QString& path : std::as_const(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", path.toLocal8Bit().constData(), file.errorString().toLocal8Bit().constData());
            return 1;
        }
        judge(file.readAll(), settings);
    }
    if (!files.isEmpty())
        return 0;
    std::ios::sync_with_stdio(false);
    std::string size;
    while (std::getline(std::cin, size)) {
        if (size.empty())
            continue;
        const long long count = std::stoll(size);
        QByteArray bytes(count, Qt::Uninitialized);
        if (!std::cin.read(bytes.data(), count)) {
            std::fprintf(stderr, "a list ends before its %lld bytes\n", count);
            return 1;
        }
        judge(bytes, settings);
        std::fflush(stdout);
    }
    return 0;
}
