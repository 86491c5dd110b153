// Arbitrary text through the version file and file list parsers: each either gives a value or
// refuses the text, never crashes. What a parser takes must write out and read back the same,
// and a record that passes the safety check must stay inside the folder it is unpacked into.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/core/Log.h"
#include "framework/resources/SVersionFile.h"

namespace {

void CheckList(std::string_view text) {
    using NembraEngine::SVersionFile;
    std::string why;
    auto list = SVersionFile::ReadConfigByText(text, &why);
    if (!list) {
        if (why.empty()) std::abort();
        return;
    }
    auto again = SVersionFile::ReadConfigByText(SVersionFile::ConfigText(list->Records()), &why);
    if (!again || again->Records() != list->Records()) std::abort();
    const std::filesystem::path out = "/out";
    for (const NembraEngine::SFlieConfig& record : list->Records()) {
        if (!SVersionFile::IsSafeRecord(record)) continue;
        const std::filesystem::path target =
            (record.Path.empty() ? out : out / record.Path) / record.FileName;
        const std::string normal = target.lexically_normal().string();
        if (normal.rfind("/out/", 0) != 0 || normal.find("/../") != std::string::npos) std::abort();
        if (!record.FileName.ends_with(".zip")) std::abort();
    }
    (void)SVersionFile::GetAllDownLoadSize(list->Records());
    (void)SVersionFile::GetDownLoadConfig(*list, *again);
}

void CheckVersion(std::string_view text) {
    using NembraEngine::SVersionFile;
    std::string why;
    auto version = SVersionFile::ReadVersionByText(text, &why);
    if (!version) {
        if (why.empty()) std::abort();
        return;
    }
    auto again = SVersionFile::ReadVersionByText(SVersionFile::ToJson(*version), &why);
    if (!again || *again != *version) std::abort();
    for (const std::string& folder : version->Configs) {
        if (!SVersionFile::IsSafeFolder(folder)) continue;
        const std::string normal = (std::filesystem::path("/out") / folder).lexically_normal().string();
        if (normal.rfind("/out", 0) != 0 || (normal + "/").find("/../") != std::string::npos) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Warnings for repeated names would flood the fuzzer's output.
    NembraEngine::Log::IsOpen = false;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckList(text);
    CheckVersion(text);
    // The same bytes inside a record and a version file, so that the path checks are reached
    // without the fuzzer having to find the JSON around them first.
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    CheckList(R"({"Id":1,"Md5":")" + md5 + R"(","Count":1,"FileSize":1,"FileName":")" + std::string(text) +
              R"(.zip","Path":""})");
    CheckList(R"({"Id":1,"Md5":")" + md5 + R"(","Count":1,"FileSize":1,"FileName":"a.bin.zip","Path":")" +
              std::string(text) + R"("})");
    CheckVersion(R"({"Version":"1","Configs":[")" + std::string(text) + R"("]})");
    return 0;
}
