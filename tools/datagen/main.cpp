// datagen: writes the placeholder ("greybox") data tree from the manifests. See README.md.
#include "tools/datagen/GeneratedFileCache.h"
#include "tools/datagen/GreyboxGenerator.h"
#include "tools/datagen/Manifest.h"
#include "tools/datagen/TreePublisher.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Exit code 2 marks a bad command line; failures of the work itself return 1.
int Usage()
{
    std::fprintf(stderr,
                 "usage: datagen --out FOLDER [--manifests FOLDER] [--templates FOLDER] [--cache] [--quiet] [--progress]\n"
                 "Writes the placeholder data tree (FOLDER/data/...) from every *.manifest file.\n"
                 "--cache: reads and keeps the files in this build's cache, where the tests find them.\n"
                 "--progress: says what it makes and counts the files as they are made.\n");
    return 2;
}

} // namespace

// Loads the manifests, then hands PublishTree a stamp and a callback that runs the generator. The
// callback is called only when the tree in place does not bear that stamp, so a run that makes
// nothing still ends with 0.
int main(int argc, char** argv)
{
    std::string out;
    std::string manifests = DATAGEN_MANIFESTS_DIR;
    std::string templates = DATAGEN_TEMPLATES_DIR;
    bool quiet = false;
    bool progress = false;
    bool cache = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches none of the branches and ends in
        // Usage.
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue)
            out = argv[++i];
        else if (arg == "--manifests" && hasValue)
            manifests = argv[++i];
        else if (arg == "--templates" && hasValue)
            templates = argv[++i];
        else if (arg == "--quiet")
            quiet = true;
        else if (arg == "--progress")
            progress = true;
        else if (arg == "--cache")
            cache = true;
        else
            return Usage();
    }
    if (out.empty())
        return Usage();

    const auto start = std::chrono::steady_clock::now();
    const datagen::Manifest manifest = datagen::LoadManifestFolder(manifests);
    for (const datagen::ManifestError& error : manifest.errors)
        std::fprintf(stderr, "%s: %s\n", error.where.c_str(), error.message.c_str());
    // Every manifest error has been printed by now, and the output folder has not been touched
    // yet.
    if (!manifest.Ok())
        return 1;

    datagen::GreyboxGenerator generator(templates);
    std::optional<datagen::GeneratedFileCache> kept;
    if (cache) {
        // The generator is given a pointer, so kept is declared outside this block, where it lives
        // through the publish below.
        kept.emplace(DATAGEN_CACHE_DIR, DATAGEN_CACHE_STAMP);
        generator.UseCache(&*kept);
    }
    if (progress) {
        const bool terminal = ::isatty(STDERR_FILENO) != 0;
        generator.SetProgress([terminal, shown = size_t{0}](size_t done, size_t total) mutable {
            // On a terminal one line counts up; in a log, a line at every tenth.
            const size_t step = terminal ? std::max<size_t>(total / 200, 1) : std::max<size_t>(total / 10, 1);
            // For 1000 files the step is 5 on a terminal and 100 in a log; the last file is
            // reported whatever the step.
            if (done != total && done < shown + step)
                return;
            shown = done;
            std::fprintf(stderr, terminal ? "\rdatagen: %zu of %zu files" : "datagen: %zu of %zu files\n", done, total);
            // The counting line is rewritten with a carriage return, so it gets its line end only
            // once the count is full.
            if (terminal && done == total)
                std::fputc('\n', stderr);
        });
    }
    // The same generator, manifests and templates make the same tree: one in place is kept (and so
    // is the cache it filled, named after the generator's build).
    std::error_code ec;
    // The path behind the link is the running program, so a rebuilt datagen gives another stamp;
    // the cache folder goes in as the extra text.
    const std::string stamp = datagen::StampOf(
        {std::filesystem::read_symlink("/proc/self/exe", ec), manifests, templates}, kept ? kept->Folder().string() : "");
    // Set through the callback's reference; stays 0 when the fill is not run.
    int files = 0;
    const datagen::PublishReport published =
        datagen::PublishTree(out, stamp, [&](const std::string& folder) {
            // A first start makes every file: a minute or more with nothing else to show for it.
            if (progress)
                std::fprintf(stderr, "datagen: making %zu placeholder files in %s\n", manifest.entries.size(), out.c_str());
            // folder is the temporary sibling that PublishTree made, not the final place named in
            // the message above.
            const datagen::GenerateReport report = generator.Generate(manifest.entries, folder);
            files = report.files;
            return report.errors;
        });
    for (const std::string& error : published.errors)
        std::fprintf(stderr, "%s\n", error.c_str());
    if (!published.Ok())
        return 1;
    // quiet drops only this summary; errors and progress are still printed.
    if (!quiet) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (published.made)
            std::printf("datagen: %d placeholder files in %s (%.2f s)\n", files, out.c_str(), seconds);
        else
            std::printf("datagen: the placeholder files in %s are current (%.2f s)\n", out.c_str(), seconds);
    }
    return 0;
}
