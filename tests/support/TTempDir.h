// TTempDir: a fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    [[nodiscard]] const std::string& Path() const { return FPath; }
    [[nodiscard]] std::string File(const std::string& name) const { return FPath + "/" + name; }
    // Whole content of a file ("" when missing).
    static std::string ReadAll(const std::string& path);
    static void WriteAll(const std::string& path, const std::string& data);

private:
    std::string FPath;
};
