// Stands in for a started program: writes each argument it was given on a
// line of its own to the file named by VEZUVU_LAUNCH_RECORD, and the event
// password it was handed to the one named by VEZUVU_LAUNCH_PASSWORD_RECORD.
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    const char* record = std::getenv("VEZUVU_LAUNCH_RECORD");
    if (!record)
        return 2;
    if (const char* passwordRecord = std::getenv("VEZUVU_LAUNCH_PASSWORD_RECORD")) {
        std::FILE* file = std::fopen(passwordRecord, "wb");
        if (!file)
            return 5;
        const char* password = std::getenv("VEZUVU_PASSWORD");
        std::fprintf(file, "%s", password ? password : "");
        std::fclose(file);
    }
    const char* temporary = std::getenv("VEZUVU_LAUNCH_RECORD_PART");
    std::FILE* file = std::fopen(temporary, "wb");
    if (!file)
        return 3;
    for (int i = 1; i < argc; ++i)
        std::fprintf(file, "%s\n", argv[i]);
    std::fclose(file);
    // Renamed when complete, so the test never reads half a record.
    return std::rename(temporary, record) == 0 ? 0 : 4;
}
