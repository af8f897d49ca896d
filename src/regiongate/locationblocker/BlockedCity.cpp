/*
 * Builds the default table of blocked cities and returns it as a new vector that the caller owns
 * and may edit. MultiAPILocationBlocker::CheckIfBlocked reads entries of this type and treats
 * their two parts differently. The Chinese name must occur in the reported city exactly as
 * written, while an alias is compared after lower-casing and after removing spaces, hyphens and
 * apostrophes on both sides.
 */
#include "regiongate/locationblocker/BlockedCity.h"

namespace locationblocker {

// The check gives only yes or no and stops at the first match, so neither the order of the cities
// nor an alias listed under two of them, such as "sz", changes its result.
std::vector<BlockedCity> DefaultBlockedCities() {
    // "Guang Zhou", "guang-zhou" and "GUANGZHOU" all normalize to "guangzhou" and act as one
    // pattern. A new alias must keep at least one character after that step, because an empty
    // pattern is found in every city name.
    return {
        {"广州", {"guangzhou", "Guangzhou", "Guang Zhou", "guang zhou", "guang-zhou", "gz", "GZ", "Canton", "canton",
                 "GuangZhou", "GUANGZHOU", "廣州", "広州"}},
        {"厦门", {"xiamen", "Xiamen", "Xia Men", "xia men", "xia-men", "xm", "XM", "Amoy", "amoy", "XiaMen", "XIAMEN",
                 "廈門", "厦門"}},
        {"北京", {"beijing", "Beijing", "Bei Jing", "bei jing", "bei-jing", "bj", "BJ", "Peking", "peking", "BeiJing",
                 "BEIJING", "北平", "Pekin", "pekín", "京", "京师"}},
        {"西安", {"xian", "Xian", "Xi'an", "xi'an", "xi an", "xi-an", "xa", "XA", "Sian", "sian", "XiAn", "XIAN", "长安",
                 "chang'an", "Chang'an", "西安府"}},
        {"深圳", {"shenzhen", "Shenzhen", "Shen Zhen", "shen zhen", "shen-zhen", "sz", "SZ", "Shumchun", "shumchun",
                 "ShenZhen", "SHENZHEN", "深", "鹏城", "深圳墟"}},
        {"苏州", {"suzhou", "Suzhou", "Su Zhou", "su zhou", "su-zhou", "sz", "SZ", "Soochow", "soochow", "SuZhou", "SUZHOU",
                 "苏", "姑苏", "吴", "吴郡"}},
        {"长沙", {"changsha", "Changsha", "Chang Sha", "chang sha", "chang-sha", "cs", "CS", "Ch'ang-sha", "Ch'angsha",
                 "ChangSha", "CHANGSHA", "长", "星城", "潭州", "临湘"}},
        {"南京", {"nanjing", "Nanjing", "Nan Jing", "nan jing", "nan-jing", "nj", "NJ", "Nanking", "nanking", "NanJing",
                 "NANJING", "宁", "金陵", "建康", "江宁", "应天", "天京"}},
        {"东莞", {"dongguan", "Dongguan", "Dong Guan", "dong guan", "dong-guan", "dg", "DG", "Tung-kuan", "tung-kuan",
                 "DongGuan", "DONGGUAN", "莞", "莞城", "东官", "東莞"}},
        {"杭州", {"hangzhou", "Hangzhou", "Hang Zhou", "hang zhou", "hang-zhou", "hz", "HZ", "Hangchow", "hangchow",
                 "HangZhou", "HANGZHOU", "杭", "临安", "钱塘", "武林", "余杭"}},
        {"重庆", {"chongqing", "Chongqing", "Chong Qing", "chong qing", "chong-qing", "cq", "CQ", "Chungking", "chungking",
                 "ChongQing", "CHONGQING", "渝", "山城", "雾都", "巴郡", "江州"}},
        {"成都", {"chengdu", "Chengdu", "Cheng Du", "cheng du", "cheng-du", "cd", "CD", "Chengtu", "chengtu", "ChengDu",
                 "CHENGDU", "蓉", "锦城", "芙蓉城", "天府", "益州", "蜀郡"}},
        {"武汉", {"wuhan", "Wuhan", "Wu Han", "wu han", "wu-han", "wh", "WH", "Wuchang", "wuchang", "WuHan", "WUHAN", "汉",
                 "江城", "武昌", "汉口", "汉阳", "鄂", "夏口"}},
        {"福州", {"fuzhou", "Fuzhou", "Fu Zhou", "fu zhou", "fu-zhou", "fz", "FZ", "Foochow", "foochow", "FuZhou", "FUZHOU",
                 "榕", "榕城", "三山", "闽", "冶城"}},
        {"上海", {"shanghai", "Shanghai", "Shang Hai", "shang hai", "shang-hai", "sh", "SH", "Shang-hai", "ShangHai",
                 "SHANGHAI", "沪", "申", "魔都", "上海滩", "华亭", "松江府"}},
    };
}

}  // namespace locationblocker
