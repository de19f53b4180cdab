#!/usr/bin/python3
"""Turns face-api's face-recognition network (the uint8-quantized weights of
dlib's ResNet-34-style face network, with their manifest) into the ONNX file
the program loads: input "face" [1, 3, 112, 112], the raw 0-255 RGB of the
aligned 112x112 crop; output "embedding" [1, n], unit length.

Inside the graph, in order:
  1. the crop is resampled onto the network's own 150x150 training chip (a
     fixed scale and shift, as two constant matrix products);
  2. the network, with dlib's input normalisation (the mean RGB subtracted,
     divided by 256) and every "scale" layer folded into its convolution;
  3. the calibration: the 128-d output scaled to unit length, a mean face
     subtracted, a fitted linear projection applied and the result scaled to
     unit length again (ReduceL2 and Div: OpenCV 4.6 cannot load
     LpNormalization).

Run with Debian's interpreter (python3-onnx, python3-numpy):
  convert_face_model.py MANIFEST WEIGHTS CALIBRATION OUTPUT
CALIBRATION is the fitted constants' JSON file (calibration.json beside this
script); one holding only "chip" gives the network's plain unit-length output.
"""
import json
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

CROP = 112
CHIP = 150
# dlib's mean RGB of its training chips; its input layer divides by 256.
MEAN_RGB = np.array([122.782, 117.001, 104.298])
INPUT_SCALE = 256.0
# Bounds on what is read: the weights are about 6.4 MB, the manifest 20 kB.
MAX_WEIGHTS = 32 << 20
MAX_JSON = 4 << 20


class Graph:
    def __init__(self):
        self.nodes = []
        self.initializers = []
        self.count = 0

    def name(self, stem):
        self.count += 1
        return f"{stem}_{self.count}"

    def constant(self, stem, array, dtype=np.float32):
        name = self.name(stem)
        self.initializers.append(numpy_helper.from_array(np.ascontiguousarray(array, dtype=dtype), name))
        return name

    def op(self, kind, inputs, output=None, **attributes):
        output = output or self.name(kind.lower())
        self.nodes.append(helper.make_node(kind, inputs, [output], **attributes))
        return output


def read_bounded(path, limit):
    if os.path.getsize(path) > limit:
        raise ValueError(f"{path} is larger than {limit} bytes")
    with open(path, "rb") as file:
        return file.read()


def load_weights(manifest_path, weights_path):
    """The manifest's tensors by name: float32 as stored, uint8 ones
    dequantized (value = q * scale + min)."""
    manifest = json.loads(read_bounded(manifest_path, MAX_JSON))
    data = read_bounded(weights_path, MAX_WEIGHTS)
    tensors = {}
    offset = 0
    for group in manifest:
        for entry in group["weights"]:
            shape = [int(d) for d in entry["shape"]]
            count = int(np.prod(shape))
            quantization = entry.get("quantization")
            if quantization is None and entry.get("dtype") == "float32":
                size = 4 * count
                values = lambda raw: np.frombuffer(raw, dtype="<f4").astype(np.float64)
            elif quantization is not None and quantization.get("dtype") == "uint8":
                size = count
                scale, low = float(quantization["scale"]), float(quantization["min"])
                values = lambda raw: np.frombuffer(raw, dtype=np.uint8) * scale + low
            else:
                raise ValueError(f"{entry['name']}: neither float32 nor uint8-quantized")
            if offset + size > len(data):
                raise ValueError("the weights file is shorter than its manifest")
            tensors[entry["name"]] = values(data[offset : offset + size]).reshape(shape)
            offset += size
    if offset != len(data):
        raise ValueError("the weights file is longer than its manifest")
    return tensors


def conv_layer(g, x, w, prefix, stride, pad, relu, input_mean=None):
    """A convolution with its scale layer folded in: conv(x) + bias, times
    the scale's weights, plus its biases. With input_mean the input is taken
    as raw pixels: (x - mean) / 256 folds into the weights and bias (exact for
    an unpadded convolution)."""
    filters = w[f"{prefix}/conv/filters"].transpose(3, 2, 0, 1)  # [kh, kw, in, out] -> [out, in, kh, kw]
    bias = w[f"{prefix}/conv/bias"]
    gamma = w[f"{prefix}/scale/weights"]
    beta = w[f"{prefix}/scale/biases"]
    if input_mean is not None:
        bias = bias - np.einsum("oihw,i->o", filters, input_mean) / INPUT_SCALE
        filters = filters / INPUT_SCALE
    kernel = filters.shape[2]
    out = g.op(
        "Conv",
        [x, g.constant("w", filters * gamma[:, None, None, None]), g.constant("b", bias * gamma + beta)],
        kernel_shape=[kernel, kernel],
        strides=[stride, stride],
        pads=[pad] * 4,
    )
    return g.op("Relu", [out]) if relu else out


def residual(g, x, w, prefix):
    out = conv_layer(g, x, w, f"{prefix}/conv1", 1, 1, True)
    out = conv_layer(g, out, w, f"{prefix}/conv2", 1, 1, False)
    return g.op("Relu", [g.op("Add", [out, x])])


def residual_down(g, x, w, prefix, channels_in, size_in):
    """The down-sampling block: a strided unpadded branch, and a shortcut that
    averages 2x2 blocks and appends zero channels (one 2x2 convolution); where
    the branch comes out one smaller, it gets a zero row and column at its end."""
    out = conv_layer(g, x, w, f"{prefix}/conv1", 2, 0, True)
    out = conv_layer(g, out, w, f"{prefix}/conv2", 1, 1, False)
    channels_out = w[f"{prefix}/conv2/conv/filters"].shape[3]
    branch_size = (size_in - 3) // 2 + 1
    pooled_size = size_in // 2
    if branch_size != pooled_size:
        pads = g.constant("pads", np.array([0, 0, 0, 0, 0, 0, 1, 1]), dtype=np.int64)
        out = g.op("Pad", [out, pads], mode="constant")
    average = np.zeros((channels_out, channels_in, 2, 2))
    for c in range(channels_in):
        average[c, c] = 0.25
    shortcut = g.op("Conv", [x, g.constant("avg", average)], kernel_shape=[2, 2], strides=[2, 2])
    return g.op("Relu", [g.op("Add", [out, shortcut])]), channels_out, pooled_size


def resampling(scale, shift):
    """The [150, 112] matrix of bilinear weights that takes one axis of the
    crop onto the chip: chip position u samples the crop at (u - shift) / scale
    (pixel indices, no half-pixel offset, as the crop itself is sampled); zero
    outside the crop."""
    matrix = np.zeros((CHIP, CROP))
    for u in range(CHIP):
        x = (u - shift) / scale
        x0 = int(np.floor(x))
        f = x - x0
        for index, weight in ((x0, 1 - f), (x0 + 1, f)):
            if 0 <= index < CROP:
                matrix[u, index] += weight
    return matrix


def l2_normalised(g, x, output=None):
    norm = g.op("ReduceL2", [x], axes=[1], keepdims=1)
    return g.op("Div", [x, norm], output)


def build(weights, calibration):
    g = Graph()
    chip = calibration["chip"]
    # Columns, then rows: [1,3,112,112] . Rx^T -> [1,3,112,150]; transposed,
    # . Ry^T -> [1,3,150,150] (column-major); transposed back.
    columns = g.op("MatMul", ["face", g.constant("rx", resampling(chip["scale"], chip["shift_x"]).T)])
    flipped = g.op("Transpose", [columns], perm=[0, 1, 3, 2])
    rows = g.op("MatMul", [flipped, g.constant("ry", resampling(chip["scale"], chip["shift_y"]).T)])
    x = g.op("Transpose", [rows], perm=[0, 1, 3, 2])

    x = conv_layer(g, x, weights, "conv32_down", 2, 0, True, input_mean=MEAN_RGB)
    x = g.op("MaxPool", [x], kernel_shape=[3, 3], strides=[2, 2])
    channels, size = 32, ((CHIP - 7) // 2 + 1 - 3) // 2 + 1
    for block in ("conv32_1", "conv32_2", "conv32_3"):
        x = residual(g, x, weights, block)
    for down, blocks in (
        ("conv64_down", ("conv64_1", "conv64_2", "conv64_3")),
        ("conv128_down", ("conv128_1", "conv128_2")),
        ("conv256_down", ("conv256_1", "conv256_2")),
        ("conv256_down_out", ()),
    ):
        x, channels, size = residual_down(g, x, weights, down, channels, size)
        for block in blocks:
            x = residual(g, x, weights, block)
    x = g.op("Flatten", [g.op("GlobalAveragePool", [x])], axis=1)
    x = g.op("MatMul", [x, g.constant("fc", weights["fc"])])

    mean = np.asarray(calibration["mean"], dtype=np.float64)
    projection = np.asarray(calibration["projection"], dtype=np.float64)
    if projection.ndim != 2 or projection.shape[0] != mean.size or mean.size != weights["fc"].shape[1]:
        raise ValueError("the calibration does not fit the network's 128 outputs")
    x = l2_normalised(g, x)
    x = g.op("Sub", [x, g.constant("mean", mean[None, :])])
    x = g.op("MatMul", [x, g.constant("projection", projection)])
    l2_normalised(g, x, "embedding")

    graph = helper.make_graph(
        g.nodes,
        "face_embedding",
        [helper.make_tensor_value_info("face", TensorProto.FLOAT, [1, 3, CROP, CROP])],
        [helper.make_tensor_value_info("embedding", TensorProto.FLOAT, [1, projection.shape[1]])],
        g.initializers,
    )
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)], producer_name="brimvale")
    model.ir_version = 7
    onnx.checker.check_model(model)
    return model


def identity_calibration(chip):
    """The network's plain unit-length output on the given chip: what the
    calibration fit measures."""
    return {"chip": chip, "mean": np.zeros(128), "projection": np.eye(128)}


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    manifest, weights_path, calibration_path, output = argv[1:]
    weights = load_weights(manifest, weights_path)
    calibration = json.loads(read_bounded(calibration_path, MAX_JSON))
    if "mean" not in calibration:
        calibration = identity_calibration(calibration["chip"])
    model = build(weights, calibration)
    temporary = output + ".part"
    with open(temporary, "wb") as file:
        file.write(model.SerializeToString())
    os.chmod(temporary, 0o644)
    os.replace(temporary, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
