#!/usr/bin/env python3
"""Writes the face tests' tiny models into the folder given: a deterministic
network with the face model's interface ("face" [1, 3, 112, 112] in,
"embedding" [1, 8] out: the mean of each colour plane times a 3×8 matrix), the
same network whose output is named otherwise, and a damaged file."""
import os
import sys

import onnx
from onnx import TensorProto, helper


def network(output_name):
    weights = [0.01 * (row + 1) * (column + 1) - 0.02 * column for row in range(3) for column in range(8)]
    graph = helper.make_graph(
        [
            helper.make_node("GlobalAveragePool", ["face"], ["pooled"]),
            helper.make_node("Flatten", ["pooled"], ["flat"], axis=1),
            helper.make_node("MatMul", ["flat", "weights"], [output_name]),
        ],
        "tiny_face",
        [helper.make_tensor_value_info("face", TensorProto.FLOAT, [1, 3, 112, 112])],
        [helper.make_tensor_value_info(output_name, TensorProto.FLOAT, [1, 8])],
        [helper.make_tensor("weights", TensorProto.FLOAT, [3, 8], weights)],
    )
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)], producer_name="brimvale-tests")
    model.ir_version = 7
    onnx.checker.check_model(model)
    return model.SerializeToString()


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    good = network("embedding")
    for name, data in (
        ("tiny.onnx", good),
        ("wrong-output.onnx", network("features")),
        ("damaged.onnx", good[: len(good) // 3]),
    ):
        path = os.path.join(folder, name)
        with open(path, "wb") as file:
            file.write(data)
        os.chmod(path, 0o644)
    os.chmod(folder, 0o755)


if __name__ == "__main__":
    main()
