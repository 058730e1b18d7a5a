/*
 * Turns a finished report into text: a full report in English or Korean, a single status line in
 * either language, and hint lines for the command line. The full reports walk every finding, while
 * the short forms ask MostLikelyCause for one finding and fall back to a fixed sentence when it
 * returns null. Text taken from the findings passes through Shown before it is added, except the
 * severity name. Nothing here changes the report.
 */
#include "diagnosis/report_text.h"

#include "diagnosis/explain.h"
#include "report/terminal_text.h"

#include <algorithm>
#include <string_view>

namespace nimbrax::diagnosis {
namespace {

// Eleven columns: the two leading spaces and the nine of the severity word in RenderReport, so
// evidence and fixes line up under the summary. Change the three together.
constexpr std::string_view kIndent = "           ";

std::string_view SeverityKo(Severity severity) {
    switch (severity) {
    case Severity::Ok:
        return "정상";
    case Severity::Warning:
        return "주의";
    case Severity::Problem:
        return "문제";
    }
    return "";
}

// Pads but never cuts: with a width of 9, a five-letter word gets four spaces, while a ten-letter
// word stays whole and pushes the summary along.
std::string Padded(std::string_view word, std::size_t width) {
    std::string padded(word);
    padded.resize(std::max(width, padded.size()), ' ');
    return padded;
}

// Each adapter appears once, in the order of its first finding. RenderReport relies on that: a
// name listed twice would print its findings twice.
std::vector<std::string> AdaptersInOrder(const Report& report) {
    std::vector<std::string> adapters;
    for (const Finding& finding : report.findings) {
        if (std::find(adapters.begin(), adapters.end(), finding.adapter) == adapters.end()) {
            adapters.push_back(finding.adapter);
        }
    }
    return adapters;
}

// Findings quote interface names and what the system reported: never raw on a terminal, nor in
// the window's report. Their commands quote names for the shell already (ShellWord), escapes
// included, and must stay as they are to be copied.
std::string Shown(std::string_view text) {
    return report::EscapeControlsOnly(text);
}

// Only a count of one is singular: "1 warning", but "0 warnings".
std::string Count(std::size_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

} // namespace

std::string RenderReport(const Report& report) {
    std::string text;
    for (const std::string& adapter : AdaptersInOrder(report)) {
        // An empty adapter name stands for findings that are not tied to one adapter, and they
        // form a group of their own.
        text +=
            (adapter.empty() ? std::string("every adapter") : "adapter " + Shown(adapter)) + "\n";
        for (const Finding& finding : report.findings) {
            // The findings of one adapter need not be neighbours in the report, so each group
            // scans the whole list and keeps the report's order within the group.
            if (finding.adapter != adapter) {
                continue;
            }
            text +=
                "  " + Padded(SeverityName(finding.severity), 9) + Shown(finding.summary) + "\n";
            for (const std::string& line : finding.evidence) {
                text += std::string(kIndent) + Shown(line) + "\n";
            }
            for (const Fix& fix : finding.fixes) {
                text += std::string(kIndent) + (fix.permanent ? "fix, lasting: " : "fix: ") +
                        Shown(fix.command) + "\n";
            }
        }
    }
    std::size_t problems = 0, warnings = 0;
    for (const Finding& finding : report.findings) {
        // Each comparison adds 0 or 1. Findings of severity Ok are not counted, so a report
        // holding only those ends with "nothing wrong found".
        problems += finding.severity == Severity::Problem;
        warnings += finding.severity == Severity::Warning;
    }
    text += problems + warnings == 0 ? "result: nothing wrong found\n"
                                     : "result: " + Count(problems, "problem") + ", " +
                                           Count(warnings, "warning") + "\n";
    return text;
}

// Unlike the English report, this keeps the findings in report order without adapter headings and
// adds no closing line. The evidence has no Korean form and is shown as it stands.
std::string RenderReportKo(const Report& report) {
    std::string text;
    for (const Finding& finding : report.findings) {
        text += "[" + std::string(SeverityKo(finding.severity)) + "] " + Shown(finding.summaryKo) +
                "\n";
        for (const std::string& line : finding.evidence) {
            text += "    " + Shown(line) + "\n";
        }
        for (const Fix& fix : finding.fixes) {
            text += std::string(fix.permanent ? "    명령(영구): " : "    명령: ") +
                    Shown(fix.command) + "\n";
        }
    }
    return text;
}

// Gives only the summary of the cause; its fix commands are found in RenderReportKo.
std::string StatusLineKo(const Report& report) {
    if (const Finding* cause = MostLikelyCause(report)) {
        return Shown(cause->summaryKo);
    }
    return "응답한 장치가 없습니다 — 이 PC에서는 원인을 찾지 못했습니다. 장치의 전원, 케이블, "
           "장치 종류를 확인하세요";
}

std::string StatusLine(const Report& report) {
    if (const Finding* cause = MostLikelyCause(report)) {
        return Shown(cause->summary);
    }
    return "No device answered — nothing on this PC stands in the way. Check the devices' power, "
           "cabling and family";
}

// Gives one line when no cause is found and two otherwise: the summary, then a fix or, without
// one, the pointer to the full report.
std::vector<std::string> HintLines(const Report& report) {
    const Finding* cause = MostLikelyCause(report);
    if (cause == nullptr) {
        return {"hint: no device answered, and nothing on this PC stands in the way; check the "
                "devices' power, cabling and family (full report: nimbrax-cli doctor)"};
    }
    std::vector<std::string> lines{"hint: " + Shown(cause->summary)};
    // Only the first fix is quoted, so the order of a finding's fixes decides what the user sees
    // here. The empty check must come before front().
    lines.push_back(cause->fixes.empty() ? "hint: full report: nimbrax-cli doctor"
                                         : "hint: fix: " + Shown(cause->fixes.front().command) +
                                               "   (full report: nimbrax-cli doctor)");
    return lines;
}

} // namespace nimbrax::diagnosis
