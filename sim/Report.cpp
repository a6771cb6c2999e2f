/*
 * Takes snapshots of the game's state, writes them as CSV tables and has gnuplot turn those tables
 * into PNG charts. The timeline and the day table follow the same path: a writer saves the rows,
 * then the matching draw function writes a plot script beside the picture and runs gnuplot on it.
 * The plots pick columns by number, so the column order of each writer and its plot must change
 * together, and the CSV has to be written before its chart is drawn.
 */
#include "Report.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>

#include "App/App.h"

extern char** environ;

namespace quen_sim {

using Quen::App;

Sample sampleNow(double minute, int day, int videos) {
    const App* app = App::Instance();
    Sample s;
    s.minute = minute;
    s.day = day;
    // getTotalLv counts from zero; the shown level is one higher, as in the run summary.
    s.overall_level = app->getTotalLv() + 1;
    s.stage = app->getTotalGkIndex();
    s.hun_level = App::hun_level();
    s.total_money = App::total_money();
    s.total_power = App::total_power();
    s.videos = videos;
    return s;
}

// The chart reads columns 1 and 3 to 7 of this table, so a new column belongs at the end.
void writeTimeline(const std::filesystem::path& file, const std::vector<Sample>& rows) {
    std::ofstream out(file);
    out << "minute,day,overall_level,stage,hun_level,total_money,total_power,videos\n";
    for (const Sample& s : rows)
        out << s.minute << ',' << s.day << ',' << s.overall_level << ',' << s.stage << ',' << s.hun_level << ','
            << s.total_money << ',' << s.total_power << ',' << s.videos << '\n';
}

namespace {

// Runs gnuplot on `script` with ARG1 the data file, ARG2 the picture, ARG3 the title. The plot script
// goes through a file and gnuplot gets only argument vectors: no shell ever sees a path.
bool runGnuplot(const std::filesystem::path& script, const std::filesystem::path& data,
                const std::filesystem::path& png, const std::string& title, std::string& err) {
    std::string a0 = "gnuplot", a1 = "-c", a2 = script.string(), a3 = data.string(), a4 = png.string(), a5 = title;
    // These pointers refer to the strings above, which must stay alive and unchanged until the
    // spawn; the null ends the list.
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr};
    pid_t pid = 0;
    // Looks gnuplot up on PATH. The result is an error number, with zero for success; errno is not
    // used.
    if (posix_spawnp(&pid, "gnuplot", nullptr, nullptr, argv, environ) != 0) {
        err = "gnuplot cannot be started (Debian package gnuplot-nox)";
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code, so WIFEXITED is tested before the code is read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        err = "gnuplot failed on " + script.string();
        return false;
    }
    return true;
}

// What both charts share: a PNG, the data as ARG1 (CSV), the output as ARG2, the title as ARG3, the
// progress on the left axis and `y2label` on the right.
std::string chartHead(const char* xlabel, const char* y2label) {
    // The labels land inside single-quoted gnuplot strings, so they must not contain a single
    // quote themselves.
    return std::string("set terminal pngcairo size 1200,800 font 'Noto Sans CJK SC,11'\n"
                       "set output ARG2\n"
                       "set datafile separator ','\n"
                       "set key top left\n"
                       "set title ARG3\n") +
           "set xlabel '" + xlabel + "'\n" +
           "set ylabel 'level / stage / contracts x10'\n" +
           "set y2label '" + y2label + "'\n" +
           "set ytics nomirror\nset y2tics\nset grid\n";
}

}  // namespace

bool drawChart(const std::filesystem::path& timeline, const std::filesystem::path& png, const std::string& title,
               std::string& err) {
    const std::filesystem::path script = png.string() + ".gp";
    {
        // The inner block closes the stream, which flushes the script to disk before gnuplot opens
        // it.
        std::ofstream gp(script);
        gp << chartHead("minutes of play", "cash / stamina")
           << "plot ARG1 using 1:3 with lines lw 2 lc rgb '#7b2fbe' title 'overall level', \\\n"
           << "     ARG1 using 1:4 with lines lw 2 lc rgb '#1a9e6e' title 'stage', \\\n"
           << "     ARG1 using 1:($5*10) with steps lw 2 lc rgb '#2f6fd6' title 'contracts x10', \\\n"
           << "     ARG1 using 1:6 axes x1y2 with lines lc rgb '#d9a400' title 'cash', \\\n"
           << "     ARG1 using 1:7 axes x1y2 with lines lc rgb '#d6452f' title 'stamina'\n";
    }
    return runGnuplot(script, timeline, png, title, err);
}

// Each row needs all the keys read here, with matching types. Stage is folded into one number:
// big_gk_index 2 and small_gk_index 3 give 23.
void writeDays(const std::filesystem::path& file, const nlohmann::ordered_json& perDay) {
    std::ofstream out(file);
    out << "day,minutes,stage,overall_level,hun_level,break_level,idle\n";
    for (const auto& d : perDay)
        out << d["day"].get<int>() << ',' << d["minutes"].get<double>() << ','
            << 10 * d["big_gk_index"].get<int>() + d["small_gk_index"].get<int>() << ','
            << d["overall_level"].get<int>() << ',' << d["hun_level"].get<int>() << ','
            << d["break_level"].get<int>() << ',' << (d["idle"].get<bool>() ? 1 : 0) << '\n';
}

bool drawDayChart(const std::filesystem::path& days, const std::filesystem::path& png, const std::string& title,
                  std::string& err) {
    const std::filesystem::path script = png.string() + ".gp";
    {
        std::ofstream gp(script);
        // Both axes start at zero, so the bars and the lines share one baseline; the upper ends
        // scale themselves.
        gp << chartHead("day", "minutes played that day") << "set yrange [0:*]\nset y2range [0:*]\n"
           << "set style fill transparent solid 0.35 noborder\nset boxwidth 0.7\n"
           << "plot ARG1 using 1:2 axes x1y2 with boxes lc rgb '#d9a400' title 'minutes played', \\\n"
           << "     ARG1 using 1:4 with linespoints lw 2 pt 7 ps 0.6 lc rgb '#7b2fbe' title 'overall level', \\\n"
           << "     ARG1 using 1:3 with linespoints lw 2 pt 7 ps 0.6 lc rgb '#1a9e6e' title 'stage', \\\n"
           << "     ARG1 using 1:($5*10) with steps lw 2 lc rgb '#2f6fd6' title 'contracts x10'\n";
    }
    return runGnuplot(script, days, png, title, err);
}

}  // namespace quen_sim
