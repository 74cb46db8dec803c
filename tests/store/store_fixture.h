// Helpers for the store's tests: a fresh store, a scratch directory that is
// also the current directory, a controlled search environment, and a
// recorder standing in for the message boxes.
#pragma once

#include "platform/kernel.h"
#include "quote/quote.h"
#include "store_support/fresh_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace store_test {

using store_support::fresh_store;

// Points the store at text without a file, as a load would leave it.
inline void use_text(const std::string& text) {
    fresh_store();
    hEditBuffer = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, static_cast<UINT>(text.size() + 1));
    pEditBuffer = LocalLock(hEditBuffer);
    std::memcpy(pEditBuffer, text.data(), text.size());
}

// The open also looks beside the running program, which a test cannot move.
inline bool collection_beside_program() {
    std::error_code ignored;
    const std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
    return std::filesystem::exists(own / "zidodi.txt", ignored) ||
           std::filesystem::exists(own.parent_path() / "share/zidodi/zidodi.txt", ignored);
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct RecordedBox {
    HWND owner;
    std::string text;
    std::optional<std::string> caption;
    UINT type;
};

// A scratch directory made current, with every search place the open looks
// in (other than the program's own directory) pointed inside it, and a
// recorder for the boxes. Everything is put back afterwards.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zidodi-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        previous_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "PATH"}) {
            const char* value = std::getenv(name);
            saved_env_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        set_env("HOME", (dir_ / "home").string());
        set_env("XDG_DATA_HOME", (dir_ / "data-home").string());
        set_env("XDG_DATA_DIRS", (dir_ / "data-dir").string());
        set_env("PATH", (dir_ / "path").string());
        previous_presenter_ = set_message_box_presenter([this](const MessageBoxRequest& r) {
            boxes_.push_back({r.owner, r.text, r.caption, r.type});
            return IDOK;
        });
        fresh_store();
    }

    void TearDown() override {
        fresh_store();
        set_message_box_presenter(previous_presenter_);
        for (const auto& [name, value] : saved_env_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        std::filesystem::current_path(previous_cwd_);
        std::error_code ignored;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }

    static void set_env(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

    std::filesystem::path dir_;
    std::vector<RecordedBox> boxes_;

private:
    std::filesystem::path previous_cwd_;
    std::map<std::string, std::optional<std::string>> saved_env_;
    MessageBoxPresenter previous_presenter_;
};

}  // namespace store_test
