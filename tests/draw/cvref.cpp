// Reference drawings by OpenCV for the drawing tests (built and run by them):
// reads commands from standard input, one per line, and prints for each the
// 64 x 64 canvas as a line of '0' and '1' (row-major).
//   L l1 c1 l2 c2       cv::line, 8-connected, thickness 1
//   P n l1 c1 ... ln cn cv::fillPoly, 8-connected
#include <iostream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

int main() {
  cv::setNumThreads(1);
  std::string op;
  while (std::cin >> op) {
    cv::Mat m = cv::Mat::zeros(64, 64, CV_8UC1);
    if (op == "L") {
      int l1, c1, l2, c2;
      std::cin >> l1 >> c1 >> l2 >> c2;
      cv::line(m, cv::Point(c1, l1), cv::Point(c2, l2), cv::Scalar(255), 1, cv::LINE_8);
    } else {
      int n;
      std::cin >> n;
      std::vector<cv::Point> p(size_t(n > 0 ? n : 0));
      for (auto& q : p) std::cin >> q.y >> q.x;
      std::vector<std::vector<cv::Point>> ps = {p};
      cv::fillPoly(m, ps, cv::Scalar(255), cv::LINE_8);
    }
    std::string s(64 * 64, '0');
    for (int l = 0; l < 64; l++)
      for (int c = 0; c < 64; c++)
        if (m.at<unsigned char>(l, c)) s[size_t(l * 64 + c)] = '1';
    std::cout << s << "\n";
  }
  return 0;
}
