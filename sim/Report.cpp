#include "Report.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>

#include "App.h"

extern char** environ;

namespace quen_sim {

using Quen::App;

Sample sampleNow(double minute, int day, int videos) {
    const App* app = App::Instance();
    Sample s;
    s.minute = minute;
    s.day = day;
    s.overall_level = app->getTotalLv() + 1;
    s.stage = app->getTotalGkIndex();
    s.hun_level = App::hun_level();
    s.total_money = App::total_money();
    s.total_power = App::total_power();
    s.videos = videos;
    return s;
}

void writeTimeline(const std::filesystem::path& file, const std::vector<Sample>& rows) {
    std::ofstream out(file);
    out << "minute,day,overall_level,stage,hun_level,total_money,total_power,videos\n";
    for (const Sample& s : rows)
        out << s.minute << ',' << s.day << ',' << s.overall_level << ',' << s.stage << ',' << s.hun_level << ','
            << s.total_money << ',' << s.total_power << ',' << s.videos << '\n';
}

bool drawChart(const std::filesystem::path& timeline, const std::filesystem::path& png, const std::string& title,
               std::string& err) {
    // The plot script goes through a file and gnuplot gets only argument vectors: no shell ever sees a
    // path.
    const std::filesystem::path script = png.string() + ".gp";
    {
        std::ofstream gp(script);
        gp << "set terminal pngcairo size 1200,800 font 'Noto Sans CJK SC,11'\n"
           << "set output ARG2\n"
           << "set datafile separator ','\n"
           << "set key top left\n"
           << "set title ARG3\n"
           << "set xlabel 'minutes of play'\n"
           << "set ylabel 'level / stage / contracts x10'\n"
           << "set y2label 'cash / stamina'\n"
           << "set ytics nomirror\nset y2tics\nset grid\n"
           << "plot ARG1 using 1:3 with lines lw 2 lc rgb '#7b2fbe' title 'overall level', \\\n"
           << "     ARG1 using 1:4 with lines lw 2 lc rgb '#1a9e6e' title 'stage', \\\n"
           << "     ARG1 using 1:($5*10) with steps lw 2 lc rgb '#2f6fd6' title 'contracts x10', \\\n"
           << "     ARG1 using 1:6 axes x1y2 with lines lc rgb '#d9a400' title 'cash', \\\n"
           << "     ARG1 using 1:7 axes x1y2 with lines lc rgb '#d6452f' title 'stamina'\n";
    }
    std::string a0 = "gnuplot", a1 = "-c", a2 = script.string(), a3 = timeline.string(), a4 = png.string(), a5 = title;
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "gnuplot", nullptr, nullptr, argv, environ) != 0) {
        err = "gnuplot cannot be started (Debian package gnuplot-nox)";
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        err = "gnuplot failed on " + script.string();
        return false;
    }
    return true;
}

}  // namespace quen_sim
