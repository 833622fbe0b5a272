// In-process benchmarks of the full reader's own routines, built from the
// product's objects on the benchmarks' backend: loading a document of
// 10,000 lines and its UTF-8 twin, painting a whole page, and a search
// across all 10,000 lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench.h"
#include "features/features.h"
#include "platform/platform.h"
#include "programs/lexivant/lexivant.h"
#include "reader/charset.h"
#include "reader/reader.h"
#include "screen/screen.h"

namespace {

constexpr int document_lines = 10000;

// Words of the body text.
constexpr const char* words[] = {
    "the",     "of",      "and",    "to",      "in",     "a",       "is",      "that",   "for",    "it",     "as",
    "was",     "with",    "be",     "by",      "on",     "not",     "he",      "this",   "are",    "or",     "his",
    "from",    "at",      "which",  "but",     "have",   "an",      "they",    "you",    "were",   "her",    "she",
    "there",   "been",    "one",    "all",     "we",     "their",   "has",     "would",  "when",   "if",     "so",
    "no",      "what",    "up",     "out",     "more",   "said",    "harbour", "mill",   "river",  "meadow", "lantern",
    "orchard", "granite", "ledger", "compass", "voyage", "thistle", "willow",  "beacon", "furrow", "quarry", "tide"};
constexpr int word_count = sizeof words / sizeof words[0];

// The word that only the last line holds, so a search from the top reads
// every line.
constexpr char rare_word[] = "quillwort";
// A text whose first letters start many words but that no line holds.
constexpr char common_prefix[] = "thez";

// The next number of a fixed linear congruential sequence, below bound.
uint32_t next_number(uint64_t* state, uint32_t bound) {
    *state = *state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>((*state >> 33) % bound);
}

// Sectioned text: a title line at the left margin, an empty line, then
// paragraphs of indented body lines of 50-76 characters with an empty line
// after each; the last line holds the rare word.
std::string sectioned_text() {
    std::string text;
    uint64_t state = 1;
    int lines = 0;
    int section = 0;
    while (lines < document_lines - 1) {
        section++;
        text += std::to_string(section) + ". " + words[next_number(&state, word_count)] + " " +
                words[next_number(&state, word_count)] + "\n\n";
        lines += 2;
        int paragraphs = 2 + static_cast<int>(next_number(&state, 4));
        for (int p = 0; p < paragraphs && lines < document_lines - 1; p++) {
            int body = 3 + static_cast<int>(next_number(&state, 6));
            for (int b = 0; b < body && lines < document_lines - 1; b++) {
                size_t width = 50 + next_number(&state, 27);
                std::string line = "    ";
                for (;;) {
                    const char* word = words[next_number(&state, word_count)];
                    if (line.size() + strlen(word) + 1 > width)
                        break;
                    line += word;
                    line += ' ';
                }
                text += line + "\n";
                lines++;
            }
            text += "\n";
            lines++;
        }
    }
    // Cut to exactly one line short of the count, then the last line.
    size_t end = 0;
    for (int i = 0; i < document_lines - 1; i++)
        end = text.find('\n', end) + 1;
    text.resize(end);
    text += std::string("    a ") + rare_word + " grows by the water\n";
    return text;
}

// The UTF-8 twin of a document: the same lines, a body line's indent
// holding a box-drawing bar ("  \u2502 ") and the first e of every fourth
// word accented (\u00e9), wherever the line stays within 78 bytes, so that
// every line is still one display line of each edition.
std::string utf8_twin(const std::string& text) {
    std::string twin;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.compare(0, 4, "    ") == 0) {
            std::string changed = "  \xE2\x94\x82 ";
            size_t word = 0;
            for (size_t i = 4; i < line.size(); i++) {
                if (line[i] == ' ')
                    word++;
                bool first_e = line[i] == 'e' && word % 4 == 3 &&
                               changed.find("\xC3\xA9", changed.rfind(' ') + 1) == std::string::npos;
                changed += first_e ? std::string("\xC3\xA9") : std::string(1, line[i]);
            }
            if (changed.size() <= 78)
                line = changed;
        }
        twin += line;
        if (end < text.size())
            twin += '\n';
        start = end + 1;
    }
    return twin;
}

// Releases the stored lines, so the next load starts from an empty store.
void release_store() {
    release_document_store();
    line_count = 0;
    title_count = 0;
    first_page_done = 0;
}

// Loads a benchmark document as start-up does: a cleared screen, the file
// open, load_document, the file closed.
void load_benchmark_document(const char* path = bench_document_path) {
    fill_cells(text_body_colour, 0, 2000);
    document_file = dos_fopen(path, "rb");
    if (!document_file || load_document() != 0) {
        fprintf(stderr, "cannot load %s\n", path);
        exit(1);
    }
    fclose(document_file);
    document_file = nullptr;
}

// Sets find_text to a copy of the text.
void set_find_text(const char* text) {
    free(find_text);
    find_text = strdup(text);
    find_length = static_cast<uint16_t>(strlen(text));
}

void load_document_10000_lines(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        release_store();
        state.ResumeTiming();
        load_benchmark_document();
    }
    if (line_count != document_lines)
        state.SkipWithError("the document did not load whole");
}
BENCHMARK(load_document_10000_lines)->Unit(benchmark::kMillisecond);

// The same lines with UTF-8 characters in them, translated as they load.
void load_document_10000_lines_utf8(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        release_store();
        state.ResumeTiming();
        load_benchmark_document(bench_utf8_document_path);
    }
    if (line_count != document_lines || document_charset != charset_utf8)
        state.SkipWithError("the UTF-8 document did not load whole as UTF-8");
    release_store();
    load_benchmark_document();
}
BENCHMARK(load_document_10000_lines_utf8)->Unit(benchmark::kMillisecond);

// A whole page each time: the target alternates between two pages that
// share no line.
void paint_page(benchmark::State& state) {
    int32_t targets[2] = {100, 5000};
    int next = 0;
    for (auto _ : state) {
        viewer_step(targets[next]);
        next ^= 1;
        benchmark::DoNotOptimize(video_base[0]);
    }
}
BENCHMARK(paint_page)->Unit(benchmark::kMicrosecond);

// From the top to the last line, which alone holds the word.
void search_lines_rare_word(benchmark::State& state) {
    set_find_text(rare_word);
    uint16_t found = 0;
    for (auto _ : state) {
        found = search_stored_lines(0, 1);
        benchmark::DoNotOptimize(found);
    }
    if (found != document_lines - 1)
        state.SkipWithError("the word was not found in the last line");
}
BENCHMARK(search_lines_rare_word)->Unit(benchmark::kMillisecond);

// A text no line holds, whose first letters match often: every line read,
// many partial matches.
void search_lines_common_prefix(benchmark::State& state) {
    set_find_text(common_prefix);
    uint16_t found = 0;
    for (auto _ : state) {
        found = search_stored_lines(0, 1);
        benchmark::DoNotOptimize(found);
    }
    if (found != line_count + 1)
        state.SkipWithError("the text was found");
}
BENCHMARK(search_lines_common_prefix)->Unit(benchmark::kMillisecond);

}  // namespace

// Writes the text to a new temporary file whose name goes into path.
bool write_temporary(char (&path)[64], const std::string& text) {
    snprintf(path, sizeof path, "/tmp/lexivant-bench-XXXXXX");
    int fd = mkstemp(path);
    if (fd < 0) {
        perror("mkstemp");
        return false;
    }
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written) {
        unlink(path);
        fprintf(stderr, "cannot write %s\n", path);
    }
    return written;
}

// Writes the documents, runs the benchmarks on the loaded store, removes them.
int main(int argc, char** argv) {
    std::string text = sectioned_text();
    if (!write_temporary(bench_document_path, text))
        return 1;
    if (!write_temporary(bench_utf8_document_path, utf8_twin(text))) {
        unlink(bench_document_path);
        return 1;
    }
    detect_video();
    load_benchmark_document();

    benchmark::Initialize(&argc, argv);
    int status = 0;
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        status = 1;
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(bench_document_path);
    unlink(bench_utf8_document_path);
    return status;
}
