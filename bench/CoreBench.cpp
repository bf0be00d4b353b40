// The conversion against the standard library's, and one whole assessment against the standard
// conversion of the same sixteen texts. Prints, after the runs, one line per target with "met" or
// "MISSED": each text's ratio of median times, the median of those ratios, and the assessment's
// time.

#include <benchmark/benchmark.h>

#include "MedianReporter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/AssessMeasurements.h"
#include "core/ParseMeasurementText.h"

namespace {

// The position in this array is the argument of Parse and FromChars and so part of their reported
// names: kTexts[4] is measured as "Parse/4" and "FromChars/4", and main pairs the two by that
// number.
constexpr std::string_view kTexts[] = {"55.6", "23", "1000", "0.001", "70мм", "5.56e1", ""};
constexpr int kTextCount = static_cast<int>(std::size(kTexts));

// Upper bounds that still count as met. The first two are Parse time divided by FromChars time, so
// 0.9 asks for at least a tenth less time on each text; the last is absolute.
constexpr double kTextRatioTarget = 0.9;
constexpr double kMedianRatioTarget = 0.8;
constexpr double kAssessTargetNs = 150;

// A plausible set of sixteen measurements as an expert types them.
constexpr vertebra::MeasurementTexts kSixteen = {"88.4", "28",   "29.1", "27.6", "34.9", "35",
                                                 "33.5", "48.2", "51.7", "44.6", "37.9", "36.3",
                                                 "41.4", "30",   "25",   "33.11"};

void Parse(benchmark::State& state) {
    const std::string_view text = kTexts[state.range(0)];
    for (auto _ : state) {
        // A fresh copy passed through DoNotOptimize hides pointer and length from the optimizer,
        // which could otherwise work on the constant text ahead of the loop.
        std::string_view t = text;
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(vertebra::ParseMeasurementText(t));
    }
    state.SetLabel(std::string(text));
}

void FromChars(benchmark::State& state) {
    const std::string_view text = kTexts[state.range(0)];
    for (auto _ : state) {
        std::string_view t = text;
        benchmark::DoNotOptimize(t);
        // from_chars leaves the value untouched when it finds no number, so it starts defined.
        // Both the result and the value are then kept alive, or the conversion could be dropped as
        // unused.
        double value = 0;
        benchmark::DoNotOptimize(std::from_chars(t.data(), t.data() + t.size(), value));
        benchmark::DoNotOptimize(value);
    }
    state.SetLabel(std::string(text));
}

void Assess(benchmark::State& state) {
    const vertebra::MeasurementTexts texts = kSixteen;
    for (auto _ : state)
        benchmark::DoNotOptimize(vertebra::AssessMeasurements(texts));
}

// The yardstick for Assess: the standard conversion alone of the same sixteen texts.
void FromCharsSixteen(benchmark::State& state) {
    const vertebra::MeasurementTexts texts = kSixteen;
    for (auto _ : state) {
        for (const std::string_view text : texts) {
            std::string_view t = text;
            benchmark::DoNotOptimize(t);
            double value = 0;
            benchmark::DoNotOptimize(std::from_chars(t.data(), t.data() + t.size(), value));
            benchmark::DoNotOptimize(value);
        }
    }
}

// DenseRange includes both ends, hence the minus one. Aggregates must be reported, because the
// reporter keeps only the "median" row of the nine repetitions. With no Unit set, times come in
// nanoseconds, as the table headings in main say.
BENCHMARK(Parse)->DenseRange(0, kTextCount - 1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(FromChars)->DenseRange(0, kTextCount - 1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(Assess)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(FromCharsSixteen)->Repetitions(9)->ReportAggregatesOnly(true);

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// The text in quotes, padded to `width` characters on screen (a UTF-8 sequence is one).
std::string Quoted(std::string_view text, int width) {
    std::string quoted = "\"" + std::string(text) + "\"";
    // Bytes of the form 10xxxxxx continue a character and are not counted. "70мм" with its quotes
    // is 8 bytes but 6 characters, so a width of 10 adds 4 spaces, where printf's own padding
    // would add 2.
    const auto shown = std::count_if(quoted.begin(), quoted.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    });
    // Also keeps the difference from going negative, which the cast would turn into a huge count.
    if (shown < width) quoted.append(static_cast<std::size_t>(width - shown), ' ');
    return quoted;
}

}  // namespace

int main(int argc, char** argv) {
    InitializeInterleaved(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::vector<double> ratios;
    std::printf("\n%-10s %10s %14s %7s\n", "text", "parse ns", "from_chars ns", "ratio");
    for (int i = 0; i < kTextCount; ++i) {
        const auto parse = reporter.medians.find("Parse/" + std::to_string(i));
        const auto std = reporter.medians.find("FromChars/" + std::to_string(i));
        // A filter on the command line can leave out either side; such a text gets no row and no
        // part in the median.
        if (parse == reporter.medians.end() || std == reporter.medians.end()) continue;
        const double ratio = parse->second / std->second;
        ratios.push_back(ratio);
        std::printf("%s %10.2f %14.2f %7.2f (target <= %.1f): %s\n", Quoted(kTexts[i], 10).c_str(),
                    parse->second, std->second, ratio, kTextRatioTarget,
                    Verdict(ratio <= kTextRatioTarget));
    }
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        // With all seven ratios this is the fourth smallest. An even number takes the upper of the
        // two middle ones: of six, also the fourth.
        const double median = ratios[ratios.size() / 2];
        std::printf("median ratio %.2f (target <= %.1f): %s\n", median, kMedianRatioTarget,
                    Verdict(median <= kMedianRatioTarget));
    }
    const auto assess = reporter.medians.find("Assess");
    const auto sixteen = reporter.medians.find("FromCharsSixteen");
    if (assess != reporter.medians.end() && sixteen != reporter.medians.end()) {
        // The from_chars time is printed for comparison only; the verdict rests on the fixed limit
        // in nanoseconds.
        std::printf(
            "Assess %.1f ns, from_chars over the same sixteen texts %.1f ns (target <= %.0f "
            "ns): %s\n",
            assess->second, sixteen->second, kAssessTargetNs,
            Verdict(assess->second <= kAssessTargetNs));
    }
    return 0;
}
