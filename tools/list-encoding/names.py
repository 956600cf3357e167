"""Real names of the languages whose dictionaries Debian lacks or holds as
plain words only: Hausa (the hooked letters of its boko spelling),
Azerbaijani, Vietnamese full names, Chinese and Korean names. Written by
hand from public name lists; each entry is a real name or a word of a club
name."""

HAUSA = """Ɗanjuma Ɓello Ƙasim Ǝkua Ɗanladi Ɗahiru Ɓata Ƙwaru Ƴar'Adua Ɗalhatu Ɗantata Ƙarƙashi Ɓarau Saƙo
Ƙofar Ɗangote Ɓagwai Ƙaura Ɗanbatta Ƙiru Ɓakori Ɗangiwa Ƙanƙara Ɗanmusa Ɓaɓura Ƙwari Ɗanyaya Ƴandoto
Aminu Zainab Hadiza Ƙanwa Ɗanfodio Ɓirnin Ƙudu Ɗorayi Ƙarami Ɓangaren Ɗanɗago Ƙyalli Ɗanwawu Ɓarhim Saɗiya
Ɗansudu Ƙwalli Ɓaure Ɗanƙo Muhammadu Abdullahi Ɗanmaraya Ƙasimu Ɓello Ɗaɗin Ƙungiyar Ɗanasabe Ɓalarabe
Ɗanƙwambo Ƙauran Ɓadamasi Ɗanmallam""".split()

AZERBAIJANI = """Əli Əliyev Əliyeva Həsən Həsənov Hüseyn Məmməd Məmmədov Məmmədova Rəşad Şəhriyar Ləman Nərmin
Gülnarə Səbinə Fərid Cəlil Qədirov Vüqar Elçin Aygün Çingiz Xəyal Zəhra Sevinc Tural Ülviyyə Şahin Bəxtiyar
Kərimov Nəsimi Əhmədli İlqar Ağayev Bağırov Ələkbərov Rəhimli Quliyev Cəfərov Əsgərov Mehdiyev Sədaqət
Kəmalə Günay Orxan Anar Pərvin Təranə Aytən Gülər Nigar Rəna Fəxrəddin Vüsalə Zərifə Səməd Ədalət Şəfəq
Azərbaycan Orientirinq Federasiyası Bakı İdman Klubu Gənclik Sumqayıt Gəncə Şəki Lənkəran Naxçıvan
ət ən əl əs əz dəniz yol məktəb komanda""".split()

VIETNAMESE = [n.strip() for n in """Nguyễn Văn An|Trần Thị Bình|Lê Hoàng Minh|Phạm Minh Đức|Hoàng Thị Hương
|Huỳnh Tấn Phát|Phan Thanh Tùng|Vũ Đức Thắng|Võ Thị Sáu|Đặng Thùy Trâm|Bùi Xuân Phái|Đỗ Mười|Hồ Xuân Hương
|Ngô Bảo Châu|Dương Thu Hương|Lý Thường Kiệt|Trịnh Công Sơn|Đinh Tiến Dũng|Mai Phương Thúy|Lâm Thị Mỹ Dạ
|Trương Quốc Huy|Hà Anh Tuấn|Đoàn Văn Hậu|Quang Hải|Nguyễn Thị Ánh Viên|Lưu Quang Vũ|Tô Lâm|Chu Văn An
|Đào Duy Từ|Cao Bá Quát|Lương Thế Vinh|Kiều Minh Tuấn|Tạ Quang Bửu|Triệu Thị Trinh|Thái Thị Liên
|Hà Nội|Thành phố Hồ Chí Minh|Đà Nẵng|Câu lạc bộ Định hướng|Hải Phòng|Cần Thơ|Huế|Nha Trang""".split("|")]

CHINESE = """王伟 李娜 张伟 刘洋 陈静 杨帆 赵磊 黄敏 周杰 吴芳 徐明 孙丽 马超 朱婷 胡军 郭晶 何平 高峰 林涛 罗刚
郑爽 梁雪 谢娜 宋佳 唐嫣 许巍 韩梅 冯巩 邓超 曹颖 彭宇 曾毅 田亮 董洁 袁泉 潘粤明 蒋欣 余华 杜江 叶倩文
程潇 魏晨 苏醒 吕燕 丁磊 沈腾 任泉 姚明 姜文 崔健 钟汉良 谭咏麟 陆毅 汪峰 范冰冰 金晨 石磊 廖凡 邹市明
熊黛林 孟非 秦岚 白百何 江疏影 毛阿敏 张子枫 刘亦菲 赵丽颖 杨紫 王俊凯 易烊千玺 邓紫棋 周冬雨 陈赫 黄渤
北京定向越野俱乐部 上海定向运动协会 清华大学 北京大学 广州 深圳 杭州 南京 武汉 成都 重庆 西安 香港野外定向會
台北 臺灣 陳美玲 張家豪 林志玲 劉德華 梁朝偉 黃曉明 鄭秀文 吳彥祖""".split()

KOREAN = """김민준 이서연 박지성 최유리 정하늘 강다은 조현우 윤서준 장미란 임동혁 한지민 오세훈 서지수 신동엽
권나라 황희찬 안정환 송강호 류현진 홍길동 김연아 손흥민 이강인 박세리 문재인 배수지 전지현 유재석 남궁민
서울 부산 대구 인천 광주 대전 울산 수원 한국오리엔티어링연맹 서울대학교 연세대학교 고려대학교 클럽""".split()

# Serbo-Croatian Latin spelt with the digraph letters Unicode keeps for
# transliterating Serbian Cyrillic letter for letter (Џ Ǆ, Љ Ǉ, Њ Ǌ).
SERBO_CROATIAN = """Ǆamonja Ǆeko Ǆajić Ǆomba ǅamonja Ǉubica Ǉiljana Ǉubomir Ǉubojević ǈubica Ǌegoš Ǌivica Ǌegovan ǋegoš
Koǆić Maǆarević Poǉak Kaǌa Peǆa Miǉan Buǆak Raǌa Naǌa Baǌa Luka Ǉubljana Ǆakovica Ǌeguši Zvoǌar ǄAMONJA ǇUBICA ǊEGOŠ
ǄEKO ǇUBOMIR KOǄIĆ""".split()

# Ewe and Akan names and words, in the letters of their own alphabets
# (Ɛ ɛ, Ɔ ɔ, Ɣ ɣ, Ɖ ɖ, Ƒ ƒ, Ŋ ŋ, Ʋ ʋ).
EWE_AKAN = """Kɔfi Kɔku Kɔmla Kɔdzo Yawɔ Kɔmi Ɛfua Afɛ Kwabɛna Ɛsi Ɛkua Mawuɖɔ Ɣeyiɣi Ɣetrɔ ɣletiviwo Eʋe Ŋɔtsie
Ŋutifafa Ƒetri Ɖevi Ɖoɖo Ɣe Akɔsua Ɔsei Ɔfori Ɔwusu Ɛdem Dɔkɔ Sɛnyo Ɣana Tɔgbi Ɖekɛ Kplɔla Ʋɔ Nyɔnu Ɔpɔku""".split()
